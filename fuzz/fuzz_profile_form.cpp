// Fuzz target for the profile server's form and query reader and the profile upload it feeds:
// arbitrary bytes must give fields or a clear refusal, never a crash; fields that are read stay
// within the limits and read back the same after being written again; an accepted upload's
// profile always makes a reply.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/urlencode.hpp"
#include "servers/profile/form.hpp"
#include "servers/profile/player.hpp"

using namespace emberkin::server;

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const FormLimits limits{32, 256};
  const Form form = parseForm(text, limits);
  if (!form.ok()) {
    check(form.fields.empty() || form.fields.size() <= limits.maxFields);
    return 0;
  }
  check(form.fields.size() <= limits.maxFields);
  std::string again;
  for (const auto& [name, value] : form.fields) {
    check(!name.empty() && name.size() <= limits.maxFieldLength);
    check(value.size() <= limits.maxFieldLength);
    check(form.get(name).has_value());
    if (!again.empty()) again += '&';
    again += ek::percentEncode(name) + "=" + ek::percentEncode(value);
  }
  const Form reread = parseForm(again, limits);
  check(reread.ok() && reread.fields == form.fields);

  const ProfileUpload upload = profileFromForm(form, NameRules{});
  if (upload.error.empty()) {
    check(nameProblem(upload.profile.name, NameRules{}).empty());
    check(idProblem(upload.profile.id, NameRules{}).empty());
    (void)playerJson(upload.profile).dump();
  }
  return 0;
}
