#pragma once
// A looping music source: while it is switched on and its object is shown, its track is the
// music the audio service plays; switching it off or hiding its object stops that track (and
// only that track, so a source that is not sounding never stops another one's music).
#include <string>

#include "engine/behaviour.hpp"
#include "match/matchSeams.hpp"

namespace emberkin {

class MusicSource : public ek::BehaviourT<MusicSource>, public MusicSourceSeam {
 public:
  static constexpr const char* kTypeName = "MusicSource";

  std::string track;  // the audio service's name of the loop ("menu_music", "board_music")

  /// Whether the source is switched on (shown or not).
  bool sourceEnabled() const { return on_; }
  /// Switches the source on or off and starts or stops its track to match.
  void setSourceEnabled(bool on) override;
  /// Whether the source is switched on and its object shown, so its track should sound.
  bool audible() const;

  void onEnable() override { refresh(); }
  void onDisable() override;

 private:
  void refresh();
  bool on_ = false;
};

}  // namespace emberkin
