/*
 * Resolves references to scene objects into their label, sprite or texture view. Each accessor
 * first gets the live object from a shared helper and then checks for the part, so the exception
 * tells a lost object from an incomplete one. `field` serves only to name the reference in that
 * message.
 */
#include "profile/viewParts.hpp"

namespace emberkin {

namespace {
ek::GameObject& objectOf(const ek::Ref<ek::GameObject>& obj, const char* field) {
  ek::GameObject* o = obj.get();
  if (!o)
    throw ek::MissingObject(std::string("The object in '") + field + "' is gone or was never set.");
  return *o;
}
[[noreturn]] void noPart(const ek::GameObject& o, const char* field, const char* part) {
  throw ek::MissingObject(std::string("The object '") + o.name + "' in '" + field + "' has no " +
                          part + ".");
}
}  // namespace

ek::Label& labelOf(const ek::Ref<ek::GameObject>& obj, const char* field) {
  ek::GameObject& o = objectOf(obj, field);
  // noPart never returns, so the dereference below is reached only with a label present.
  if (!o.label) noPart(o, field, "label");
  return *o.label;
}

ek::Sprite& spriteOf(const ek::Ref<ek::GameObject>& obj, const char* field) {
  ek::GameObject& o = objectOf(obj, field);
  if (!o.sprite) noPart(o, field, "sprite");
  return *o.sprite;
}

ek::TextureView& textureOf(const ek::Ref<ek::GameObject>& obj, const char* field) {
  ek::GameObject& o = objectOf(obj, field);
  if (!o.texture) noPart(o, field, "texture view");
  return *o.texture;
}

}  // namespace emberkin
