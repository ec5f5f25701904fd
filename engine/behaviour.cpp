#include "engine/behaviour.hpp"

#include <algorithm>
#include <functional>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "engine/context.hpp"
#include "engine/object.hpp"
#include "engine/scene.hpp"

namespace ek {

namespace {
std::atomic<uint64_t> lastCloneStamp{0};
}  // namespace

CloneMap::CloneMap(Lists lists)
    : stamp_(lastCloneStamp.fetch_add(1, std::memory_order_relaxed) + 1),
      objects_(std::move(lists.objects)),
      behaviours_(std::move(lists.behaviours)) {
  objects_.clear();
  behaviours_.clear();
}

GameObject* CloneMap::objectCopy(const GameObject* from) const {
  return from && from->cloneStamp_ == stamp_ ? objects_[from->cloneSlot_] : nullptr;
}

namespace {
// The copy's weak pointer is taken as it is: no strong count goes up and down for it.
inline void pointAtCopy(const CloneMap& m, Ref<GameObject>& r) {
  if (auto* p = r.get())
    if (GameObject* c = m.objectCopy(p)) r = Ref<GameObject>(c->weak_from_this(), c);
}
}  // namespace

void CloneMap::operator()(Ref<GameObject>& r) const { pointAtCopy(*this, r); }

void CloneMap::operator()(std::initializer_list<Ref<GameObject>*> refs) const {
  for (Ref<GameObject>* r : refs) pointAtCopy(*this, *r);
}

Behaviour::~Behaviour() { stopAllSequences(); }

int Behaviour::typeIndexOf(const std::type_info& type) {
  // Shared by every client of the process (the simulator runs several on threads). Each thread
  // keeps the numbers it has seen, so that the lock is taken once per class and thread, not for
  // every behaviour a match makes.
  thread_local std::unordered_map<std::type_index, int> seen;
  if (auto it = seen.find(std::type_index(type)); it != seen.end()) return it->second;
  static std::mutex mutex;
  static std::unordered_map<std::type_index, int> numbers;
  int n;
  {
    std::lock_guard lock(mutex);
    n = numbers.try_emplace(std::type_index(type), static_cast<int>(numbers.size())).first->second;
  }
  seen.emplace(std::type_index(type), n);
  return n;
}

void Behaviour::notInScene() const {
  throw MissingObject(std::string(typeName()) + " is not in a scene");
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

void Behaviour::stopSequences() {
  auto list = std::move(sequences_);
  sequences_.clear();
  for (auto& s : list) s->scheduler->stop(s);
}

}  // namespace ek
