#pragma once
// The picture words the look draws. A sprite whose picture is one of these gets that drawing;
// "Avatar/<word>" gets a portrait of its own made from the word; any other word gets a plain
// rounded panel. Pictures meant to be coloured by their sprite (marks, slots, glows, panels) are
// drawn in white or light grey, so the sprite's colour shows as it is; the rest are drawn in
// their own colours and should keep a white sprite colour.
#include <string_view>

namespace emberkin::look::pictures {

// The board.
inline constexpr std::string_view kBoardBackground = "board_background";
inline constexpr std::string_view kBattlefield =
    "battlefield";                                          // the strip behind a side's 8 slots
inline constexpr std::string_view kHandTray = "hand_tray";  // the strip behind a hand
inline constexpr std::string_view kSlot =
    "slot";  // a battlefield slot (tinted: white at rest, green free)
inline constexpr std::string_view kHandSlot = "hand_slot";
inline constexpr std::string_view kGod1 = "god1";
inline constexpr std::string_view kGod2 = "god2";
inline constexpr std::string_view kGodGlow = "god_glow";  // tinted halo of the god whose turn it is
inline constexpr std::string_view kGodHealth = "god_health";      // the plate behind a god's health
inline constexpr std::string_view kManaCrystal = "mana_crystal";  // the plate behind a side's mana
inline constexpr std::string_view kRope = "rope";                 // the turn timer, shown with fill
inline constexpr std::string_view kEndTurn =
    "end_turn";  // the end-turn control (tint grey when not usable)
inline constexpr std::string_view kTurnBanner = "turn_banner";
inline constexpr std::string_view kRoundPlate = "round_plate";
inline constexpr std::string_view kAttackLine =
    "attack_line";  // drawn along the sprite's length, tiled
inline constexpr std::string_view kAttackArrow =
    "attack_arrow";  // the head at the line's target end
inline constexpr std::string_view kAttackTarget =
    "attack_target";  // the reticle the attack indicator carries
inline constexpr std::string_view kZoomPanel = "zoom_panel";
inline constexpr std::string_view kResultWin = "result_win";
inline constexpr std::string_view kResultLose = "result_lose";
inline constexpr std::string_view kPanel = "panel";    // a dialog or screen panel (tinted)
inline constexpr std::string_view kButton = "button";  // a push button (tinted)
inline constexpr std::string_view kDim = "dim";        // a darkening veil behind dialogs
inline constexpr std::string_view kWhite = "white";    // a plain rectangle (tinted)

// Cards.
inline constexpr std::string_view kFrameUnit = "card_frame_unit";
inline constexpr std::string_view kFrameSpell = "card_frame_spell";
inline constexpr std::string_view kFrameSpellDeploy = "card_frame_spelldeploy";
inline constexpr std::string_view kFramePeriodic = "card_frame_periodic";
inline constexpr std::string_view kCardBack = "card_back";
inline constexpr std::string_view kCardState =
    "card_state";  // the move mark around a card (tinted blue/green/red)
inline constexpr std::string_view kCardLock = "card_lock";
inline constexpr std::string_view kSpellPortrait = "spell_portrait";
inline constexpr std::string_view kPortraitPrefix = "Avatar/";

// Badges.
inline constexpr std::string_view kBadgeMana = "badge_mana";
inline constexpr std::string_view kBadgeHealth = "badge_health";
inline constexpr std::string_view kBadgeDamage = "badge_damage";
inline constexpr std::string_view kBadgeShield = "badge_shield";
inline constexpr std::string_view kBadgeSpell = "badge_spell";  // the class value
inline constexpr std::string_view kBadgeClass = "badge_class";  // the same, by another name
inline constexpr std::string_view kBadgeHit = "badge_hit";
inline constexpr std::string_view kBadgeHealthEvent = "badge_health_event";
inline constexpr std::string_view kBadgeDamageEvent = "badge_damage_event";
inline constexpr std::string_view kBadgeShieldEvent = "badge_shield_event";

// Class icons and marks.
inline constexpr std::string_view kIconTaunt = "icon_taunt";
inline constexpr std::string_view kIconSpell = "icon_spell";
inline constexpr std::string_view kIconHero = "icon_hero";
inline constexpr std::string_view kIconSpecial = "icon_special";
inline constexpr std::string_view kIconNone = "icon_none";  // draws nothing
inline constexpr std::string_view kIconSpellCast = "icon_spell_cast";
inline constexpr std::string_view kMarkDeath = "mark_death";
inline constexpr std::string_view kMarkTaunt = "mark_taunt";
inline constexpr std::string_view kMarkSleep = "mark_sleep";
inline constexpr std::string_view kMarkArrow = "mark_arrow";  // tinted green or red, points up
inline constexpr std::string_view kMarkGrowDamage = "mark_grow_damage";
inline constexpr std::string_view kMarkReduceDamage = "mark_reduce_damage";
inline constexpr std::string_view kMarkGrowHealth = "mark_grow_health";
inline constexpr std::string_view kMarkReduceHealth = "mark_reduce_health";
inline constexpr std::string_view kArtSword = "art_sword";
inline constexpr std::string_view kArtHealth = "art_health";

// The words the board scene and the rules use.
inline constexpr std::string_view kSlotBattlefield = "slot_battlefield";  // as "slot"
inline constexpr std::string_view kSlotHand = "slot_hand";                // as "hand_slot"
inline constexpr std::string_view kBoardCentreLine = "board_centre_line";
inline constexpr std::string_view kTimerOwn = "timer_own";
inline constexpr std::string_view kTimerEnemy = "timer_enemy";
inline constexpr std::string_view kEndTurnOwn = "endturn_own";  // as "end_turn"
inline constexpr std::string_view kEndTurnEnemy =
    "endturn_enemy";  // the control in the opponent's turn, dimmed
inline constexpr std::string_view kRopeRed = "rope_red";          // the rope in the player's turn
inline constexpr std::string_view kRopeRedBlue = "rope_redblue";  // the rope in the opponent's turn
inline constexpr std::string_view kBannerCorner = "banner_corner";
inline constexpr std::string_view kPlayerBanner = "player_banner";
inline constexpr std::string_view kDeckPile = "deck_pile";
inline constexpr std::string_view kDarkScreen =
    "dark_screen";  // white, for the sprite's colour to darken with
inline constexpr std::string_view kEffectPlacement = "effect_placement";
inline constexpr std::string_view kEffectDeployPlacement = "effect_deploy_placement";
inline constexpr std::string_view kEffectHit = "effect_hit";
inline constexpr std::string_view kEffectDeath = "effect_death";
inline constexpr std::string_view kSpellTarget = "spell_target";
inline constexpr std::string_view kSpellGlow = "spell_glow";  // white, tinted by the spell's colour
inline constexpr std::string_view kSpellAnim = "spell_anim";
inline constexpr std::string_view kSpellBoardGlow = "spell_board_glow";  // white, tinted
inline constexpr std::string_view kAttackIndicator = "attack_indicator";
// The board's edge decorations ("design_1" to "design_3", each also "_damaged") and screens.
inline constexpr std::string_view kDesignOwn = "design_own";
inline constexpr std::string_view kDesignEnemy = "design_enemy";
inline constexpr std::string_view kGodDisplay = "god_display";
inline constexpr std::string_view kTitleWin = "title_win";
inline constexpr std::string_view kTitleLose = "title_lose";
inline constexpr std::string_view kExpFrame = "exp_frame";
inline constexpr std::string_view kExpBar = "exp_bar";  // shown with fill
inline constexpr std::string_view kResultPanel = "result_panel";
inline constexpr std::string_view kResultScreen = "result_screen";
inline constexpr std::string_view kLoadingScreen = "loading_screen";
inline constexpr std::string_view kDialog = "dialog";  // a veil with a panel in the middle
// The menus: the title's backdrop, a mode button while chosen, a guest's picture.
inline constexpr std::string_view kMenuBackground = "menu_background";
inline constexpr std::string_view kButtonSelected = "button_selected";
inline constexpr std::string_view kGuest = "guest";

}  // namespace emberkin::look::pictures
