#pragma once
// The card template: a 100x140 card whose child 0 is the face and child 1 the back, with
// every label, badge and mark that its cardStats record references, and the card handlers.
namespace ek {
class GameObject;
class Scene;
}  // namespace ek

namespace emberkin {

inline constexpr const char* kCardTemplateName = "Card";

/// Builds the card template under the scene's inactive templates and returns it.
ek::GameObject& buildCardTemplate(ek::Scene& scene);
/// The same card with its record and every part but no handlers, as template `name`; the
/// screens that show cards outside a match give it handlers of their own.
ek::GameObject& buildCardFace(ek::Scene& scene, const char* name);

}  // namespace emberkin
