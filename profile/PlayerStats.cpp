#include "profile/PlayerStats.hpp"

#include <memory>

#include "engine/context.hpp"
#include "engine/web.hpp"
#include "profile/decimalText.hpp"
#include "profile/prefsKeys.hpp"
#include "profile/profileProtocol.hpp"
#include "profile/profileTexts.hpp"
#include "profile/viewParts.hpp"

namespace emberkin {

void PlayerStats::start() {
  ek::Prefs& prefs = ctx().prefs();
  const std::string levelText = labelOf(playerlevel, "playerlevel").text;
  auto level = parseDecimalInt(levelText);
  if (!level)
    log().warning("PlayerStats: the level label reads '" + levelText +
                  "', not a number; showing 0");
  showMyStats(prefkeys::get(prefs, prefkeys::playername), prefkeys::get(prefs, prefkeys::fbid),
              level.value_or(0), prefkeys::get(prefs, prefkeys::LoginMode));
}

void PlayerStats::showMyStats(const std::string& playername, const std::string& fbidd,
                              int32_t level, const std::string& mode) {
  gameObject().setActive(true);
  labelOf(playerName, "playerName").text = playername;
  labelOf(score, "score").text = std::string(profiletext::levelPrefix) + std::to_string(level);
  labelOf(wins, "wins").text = std::string(profiletext::winsPrefix) +
                               std::to_string(prefkeys::get(ctx().prefs(), prefkeys::Wins));
  if (mode != profiletext::guestMode) {
    startSequence(DownloadPicture(fbidd), "DownloadPicture");
  } else {
    ek::TextureView& view = textureOf(refPic, "refPic");
    view.textureName = guestPic.name;
    view.bytes = guestPic.bytes;
  }
}

ek::Task PlayerStats::DownloadPicture(std::string fbidd) {
  if (fbidd.empty()) co_return;
  // The download lives in this sequence's frame, which is the owner token of the request:
  // once the panel is gone, the web service drops the callback unrun.
  const std::string url = profileproto::pictureUrl(ctx().settings, fbidd);
  auto download = ctx().web().getBytesReply(url);
  co_await ek::waitUntil([d = download.get()] { return d->done; });
  // Shown without an error check: a failed download leaves an empty picture.
  profilePic.name = url;
  profilePic.bytes = std::move(download->bytes);
  ek::TextureView& view = textureOf(vsprofilePic, "vsprofilePic");
  view.textureName = profilePic.name;
  view.bytes = profilePic.bytes;
}

}  // namespace emberkin
