#pragma once
// The message bus: a sender broadcasts by name with up to three typed
// arguments and every listener registered under that name is called at once,
// in registration order. A name is bound to the exact listener type of the
// first listener added to it.
#include <memory>
#include <typeinfo>
#include <exception>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/DispatchGuard.h"
#include "engine/core/Log.h"

class MessageManager {
public:
  MessageManager() = delete;

  /// Listener types: CallBack<> (no argument) up to CallBack<T, U, V>.
  template <class... Args>
  using CallBack = engine::Callback<Args...>;

  static constexpr const char* kNameExists = "the messageName is exist";
  static constexpr const char* kNameMissing = "the message name is not exist";
  static constexpr const char* kNameMissingTwoArgs = "the message name is not exist ";
  static constexpr const char* kTypeMismatch = "the call Back is null, the callBack type is not same";

  /// Adds `listener` (a CallBack, or any callable with the types given:
  /// `AddListener<int>("OnHandlePlayAudio", handler)`).
  template <class... Args, class F>
  static void AddListener(const std::string& messageName, F&& listener) {
    if constexpr (sizeof...(Args) == 0 && IsCallBack<std::decay_t<F>>::value) {
      IsCallBack<std::decay_t<F>>::Add(messageName, std::forward<F>(listener));
    } else {
      Add<Args...>(messageName, CallBack<Args...>(std::forward<F>(listener)));
    }
  }

  template <class... Args, class F>
  static void RemoveListener(const std::string& messageName, F&& listener) {
    if constexpr (sizeof...(Args) == 0 && IsCallBack<std::decay_t<F>>::value) {
      IsCallBack<std::decay_t<F>>::Remove(messageName, listener);
    } else {
      Remove<Args...>(messageName, CallBack<Args...>(std::forward<F>(listener)));
    }
  }

  /// Calls every listener of `messageName` with the arguments. String
  /// literals are passed as std::string; pass the types explicitly
  /// (`BroadMessage<float>(...)`) where a literal's type differs from the listener's.
  template <class... Args>
  static void BroadMessage(const std::string& messageName, Args&&... args) {
    Deliver<Normalized<Args>...>(messageName, std::forward<Args>(args)...);
  }

  /// Drops every listener of every name.
  static void ClearAllMessage() { messageDic().clear(); }

  /// Number of listeners under `messageName` (0 when absent).
  static std::size_t ListenerCount(const std::string& messageName);

private:
  template <class T>
  struct IsCallBack : std::false_type {};
  template <class... Args>
  struct IsCallBack<engine::Callback<Args...>> : std::true_type {
    static void Add(const std::string& name, engine::Callback<Args...> cb) { MessageManager::Add<Args...>(name, std::move(cb)); }
    static void Remove(const std::string& name, const engine::Callback<Args...>& cb) { MessageManager::Remove<Args...>(name, cb); }
  };

  template <class... Args>
  static void Add(const std::string& messageName, CallBack<Args...> listener) {
    static_assert(sizeof...(Args) <= 3, "messages carry at most three arguments");
    if (!OnAddListener<Args...>(messageName)) return;
    std::unique_ptr<ListBase>& stored = messageDic()[messageName];
    if (!stored || stored->Empty()) stored = std::make_unique<TypedList<Args...>>();
    static_cast<TypedList<Args...>&>(*stored).listeners.push_back(std::move(listener));
  }

  template <class... Args>
  static void Remove(const std::string& messageName, const CallBack<Args...>& listener) {
    if (!IsExist(messageName)) {
      if constexpr (sizeof...(Args) <= 1) {
        engine::Log::Error(kNameMissing + messageName);
      } else if constexpr (sizeof...(Args) == 2) {
        engine::Log::Error(kNameMissingTwoArgs + messageName);
      }
      return;
    }
    if (auto* list = dynamic_cast<TypedList<Args...>*>(messageDic()[messageName].get())) {
      engine::RemoveLastSame(list->listeners, listener);
    }
    OnRemoveCallBack(messageName);
  }

  // The listeners of one name, all of one exact type.
  struct ListBase {
    virtual ~ListBase() = default;
    virtual bool Empty() const = 0;
    virtual std::size_t Size() const = 0;
  };
  template <class... Args>
  struct TypedList final : ListBase {
    std::vector<CallBack<Args...>> listeners;
    bool Empty() const override { return listeners.empty(); }
    std::size_t Size() const override { return listeners.size(); }
  };

  template <class T>
  using Normalized = std::conditional_t<std::is_same_v<std::decay_t<T>, const char*> || std::is_same_v<std::decay_t<T>, char*>,
                                        std::string, std::decay_t<T>>;

  static std::map<std::string, std::unique_ptr<ListBase>>& messageDic();

  /// Adds the name if needed; false (logged) when its listeners are of another type.
  template <class... Args>
  static bool OnAddListener(const std::string& messageName) {
    const std::unique_ptr<ListBase>& stored = messageDic()[messageName];
    if (stored && !stored->Empty() && dynamic_cast<const TypedList<Args...>*>(stored.get()) == nullptr) {
      engine::Log::Error(kNameExists + messageName);
      return false;
    }
    return true;
  }

  template <class... Args, class... Given>
  static void Deliver(const std::string& messageName, Given&&... args) {
    auto it = messageDic().find(messageName);
    if (it == messageDic().end()) {
      engine::Log::Error(kNameMissing + messageName);
      return;
    }
    const auto* list = dynamic_cast<const TypedList<Args...>*>(it->second.get());
    if (list == nullptr || list->Empty()) {
      engine::Log::Error(kTypeMismatch + messageName);
      return;
    }
    // Listeners added or removed during delivery count from the next broadcast.
    const std::vector<CallBack<Args...>> snapshot = list->listeners;
    for (const auto& listener : snapshot) {
      // A failing listener ends this delivery.
      if (!engine::GuardDispatch([&] { return "message " + messageName; }, [&] { listener(Args(args)...); })) return;
    }
  }

  static bool IsExist(const std::string& messageName) { return messageDic().contains(messageName); }
  /// Deletes the name when its list is empty.
  static void OnRemoveCallBack(const std::string& messageName);
};
