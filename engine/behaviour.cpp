#include "engine/behaviour.hpp"

#include <algorithm>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "engine/context.hpp"
#include "engine/object.hpp"
#include "engine/scene.hpp"

namespace ek {

void CloneMap::operator()(Ref<GameObject>& r) const {
  if (auto* p = r.get()) {
    auto it = objects.find(p);
    if (it != objects.end()) r = Ref<GameObject>(it->second);
  }
}

Behaviour::~Behaviour() { stopAllSequences(); }

int Behaviour::typeIndexOf(const std::type_info& type) {
  // Shared by every client of the process (the simulator runs several on threads).
  static std::mutex mutex;
  static std::unordered_map<std::type_index, int> numbers;
  std::lock_guard lock(mutex);
  return numbers.try_emplace(std::type_index(type), static_cast<int>(numbers.size())).first->second;
}

Scene& Behaviour::scene() const {
  if (!object_ || !object_->scene())
    throw MissingObject(std::string(typeName()) + " is not in a scene");
  return *object_->scene();
}
ClientContext& Behaviour::ctx() const { return scene().ctx(); }
Log& Behaviour::log() const { return ctx().log; }
double Behaviour::time() const { return ctx().clock.now(); }
float Behaviour::deltaTime() const { return ctx().clock.deltaTime(); }

std::shared_ptr<SequenceState> Behaviour::startSequence(Task task, std::string name) {
  if (!object_ || !object_->activeInHierarchy() || removed_) {
    if (object_ && object_->scene())
      log().warning("Coroutine '" + name + "' couldn't be started because the game object '" +
                    object_->name + "' is inactive!");
    return nullptr;
  }
  auto s = scene().scheduler().start(this, std::move(task), std::move(name));
  return s;
}

void Behaviour::stopSequence(const std::shared_ptr<SequenceState>& s) {
  if (!s) return;
  auto it = std::find(sequences_.begin(), sequences_.end(), s);
  if (it == sequences_.end()) return;
  sequences_.erase(it);
  s->scheduler->stop(s);
}

void Behaviour::stopAllSequences() {
  auto list = std::move(sequences_);
  sequences_.clear();
  for (auto& s : list) s->scheduler->stop(s);
}

}  // namespace ek
