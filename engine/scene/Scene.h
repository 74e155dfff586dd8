#pragma once
// A loaded scene: an ordered list of root nodes it owns.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scene {
public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  /// A snapshot of the root nodes in order.
  std::vector<Node*> Roots() const;
  std::size_t RootCount() const { return roots_.size(); }
  Node* Root(std::size_t index) const { return roots_.at(index).get(); }

private:
  friend class Node;
  friend class World;
  std::string name_;
  std::vector<std::unique_ptr<Node>> roots_;
};

}  // namespace engine
