#include "scene/cardHandlers.hpp"

#include "engine/object.hpp"

namespace emberkin {

void attachCardHandlers(ek::GameObject& card) {
  // Each handler goes on disabled, e.g. `card.add<DroponBB>().enabled = false;`, as the rules,
  // the highlighter and the presentation land. None is here yet: a dealt card then carries
  // only its record.
  (void)card;
}

}  // namespace emberkin
