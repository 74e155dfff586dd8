#pragma once
// Where a process-wide engine service's `Get()` finds its instance: the
// owner that is attached (the running app's set of services), which makes
// the service on first use, as a service always has been; else a fallback
// of the service's own (a tool or a test with no app).
namespace engine {

template <class T>
class ServiceSlot {
public:
  /// What an owner attaches: the instance, made when first asked for.
  class Owner {
  public:
    virtual T& Instance() = 0;

  protected:
    ~Owner() = default;
  };

  /// The attached owner, or nullptr when none is.
  static Owner* Attached() { return attached_; }
  /// Makes `owner` the one `Get()` asks; returns the one it replaces.
  static Owner* Attach(Owner* owner) {
    Owner* previous = attached_;
    attached_ = owner;
    return previous;
  }

private:
  static inline Owner* attached_ = nullptr;
};

}  // namespace engine
