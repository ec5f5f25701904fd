#pragma once
// Reaching the visual parts of the objects a profile behaviour refers to. A reference to an
// object that is gone, or that lacks the part, throws ek::MissingObject, which the engine
// logs and which ends that operation, as every missing scene object does.

#include <string>

#include "engine/object.hpp"
#include "engine/visual.hpp"

namespace emberkin {

// The label of `obj`; throws ek::MissingObject when the object is gone or has no label.
ek::Label& labelOf(const ek::Ref<ek::GameObject>& obj, const char* field);
// The sprite of `obj`; throws ek::MissingObject when the object is gone or has no sprite.
ek::Sprite& spriteOf(const ek::Ref<ek::GameObject>& obj, const char* field);
// The texture view of `obj`; throws ek::MissingObject when the object is gone or has none.
ek::TextureView& textureOf(const ek::Ref<ek::GameObject>& obj, const char* field);

}  // namespace emberkin
