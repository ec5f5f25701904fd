/*
 * Asks the profile server for the best players and fills a fixed set of rows from the JSON reply.
 * getLeaderbaord() sends the request, LeaderbaordsResu() checks the reply and writes the labels,
 * and a DownloadOPPicture() sequence per filled row fetches its picture. The pictures arrive
 * independently, so a row's text can be there before its image.
 */
#include "shell/Leaderboard.hpp"

#include "engine/context.hpp"
#include "engine/web.hpp"
#include "profile/WebClient.hpp"
#include "profile/profileProtocol.hpp"

namespace emberkin {

void Leaderboard::remap(const ek::CloneMap& m) {
  m(myWC);
  for (int r = 1; r <= kRows; ++r) {
    m(rowLabel(r));
    m(rowPicture(r));
  }
  m(refOfflineMsg);
}

// Rows count from 1 to kRows, and nothing checks the range. The reference is to the member itself,
// so remap() can rewrite it through this.
ek::Ref<ek::GameObject>& Leaderboard::rowLabel(int row) {
  ek::Ref<ek::GameObject>* rows[kRows] = {&leaderplayersArr1, &leaderplayersArr2,
                                          &leaderplayersArr3, &leaderplayersArr4,
                                          &leaderplayersArr5};
  return *rows[row - 1];
}

ek::Ref<ek::GameObject>& Leaderboard::rowPicture(int row) {
  ek::Ref<ek::GameObject>* rows[kRows] = {&rank1DP, &rank2DP, &rank3DP, &rank4DP, &rank5DP};
  return *rows[row - 1];
}

void Leaderboard::getLeaderbaord() {
  WebClient* wc = myWC.get();
  if (!wc) {
    log().warning("Leaderboard: no web client; the leaderboard is not requested");
    return;
  }
  auto self = gameObject().getRef<Leaderboard>();
  wc->GET(profileproto::profileGetUrl(ctx().settings, profileproto::getLeaderboard),
          [self](const std::string& body) {
            if (auto* board = self.get()) board->LeaderbaordsResu(body);
          });
}

namespace {
// The text of a value as the reply gives it: a text as it is, a number in its JSON form.
std::string asShown(const nlohmann::json& v) {
  // dump() would put quotes round a text, hence the two cases: both "7" and 7 come out as 7.
  return v.is_string() ? v.get<std::string>() : v.dump();
}
}  // namespace

void Leaderboard::LeaderbaordsResu(const std::string& reply) {
  auto offline = [this] {
    if (auto* msg = refOfflineMsg.get()) msg->setActive(true);
  };
  // With exceptions off, a text that is not JSON yields a discarded value, which fails is_object()
  // below. Each contains() has to precede its lookup, since a const document cannot add a missing
  // key.
  const nlohmann::json doc = nlohmann::json::parse(reply, nullptr, false);
  if (!doc.is_object() || !doc.contains("Leaderboard") || !doc["Leaderboard"].is_object() ||
      !doc["Leaderboard"].contains("player") || !doc["Leaderboard"]["player"].is_array()) {
    offline();
    return;
  }
  leaderplayersArr = doc["Leaderboard"]["player"];
  if (leaderplayersArr.empty()) return;
  for (int row = 1; row <= kRows; ++row) {
    const size_t k = static_cast<size_t>(row - 1);
    // With three players, rows 1 to 3 are filled and row 4 (k = 3) ends the loop.
    if (k >= leaderplayersArr.size()) return;
    const nlohmann::json& player = leaderplayersArr[k];
    if (!player.is_object() || !player.contains("name") || !player.contains("Wins") ||
        player["name"].is_null() || player["Wins"].is_null()) {
      offline();
      return;
    }
    if (ek::GameObject* label = rowLabel(row).get(); label && label->label)
      label->label->text = asShown(player["name"]) + ", Wins: " + asShown(player["Wins"]);
    const std::string id =
        player.contains("id") && !player["id"].is_null() ? asShown(player["id"]) : "";
    startSequence(DownloadOPPicture(id, rowPicture(row)), "DownloadOPPicture");
  }
}

// Both parameters are taken by value because the sequence outlives the call that started it.
ek::Task Leaderboard::DownloadOPPicture(std::string id, ek::Ref<ek::GameObject> target) {
  if (id.empty()) co_return;
  // The download lives in this sequence's frame; once the board is gone its reply is dropped.
  const std::string url = profileproto::pictureUrl(ctx().settings, id);
  auto download = ctx().web().getBytesReply(url);
  co_await ek::waitUntil([d = download.get()] { return d->done; });
  // Looked up after the wait, since the picture object may have gone during the download.
  ek::GameObject* view = target.get();
  if (!view) co_return;
  if (!view->texture) view->texture.emplace();
  view->texture->textureName = download->ok ? url : guestPicName;
  view->texture->bytes = download->ok ? std::move(download->bytes) : guestPicBytes;
}

}  // namespace emberkin
