#pragma once
// The name-to-object lookup on the root node of a layout (and of any authored
// list-item layout): a view half fetches its buttons, texts, images,
// rectangles, sliders, scroll areas and plain nodes by the names the layout
// gives them instead of by path.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Properties.h"
#include "engine/scene/Node.h"
#include "engine/ui/NodeRef.h"

/// One authored entry: a name and the object it stands for.
struct ContainerConfig {
  std::string itemName;
  /// The node holding the object, as a path from the container's node ("" the node itself).
  engine::NodeRef itemObj;
  /// "Node" for the node itself, else the type name of one of its components
  /// ("Button", "Text", "Image", "RectTransform", "Slider", "ScrollRect", ...).
  std::string kind = "Node";

  /// The object on `owner`'s tree, or nullptr when the node or component is missing.
  engine::Object* Resolve(const engine::Node* owner) const;
};

class PanelContainer : public engine::DeclaredComponent<PanelContainer> {
public:
  static constexpr const char* kAlreadyExist = "the itemName is already Exist->";
  static constexpr const char* kNotInDic = "the obj is not in dic ->";
  static constexpr const char* kWrongType = "the objName :{0} is not the type-> :{1}";

  std::vector<ContainerConfig> configArr;
  /// Built by PackDic; an entry reads empty once its object is destroyed.
  std::map<std::string, engine::Handle<engine::Object>> objDic;

  /// Rebuilds objDic from configArr in order; a repeated name is logged and the first entry kept.
  void PackDic();

  /// The object named `name` if it is a T (a component type, or engine::Node),
  /// else nullptr with the error logged.
  template <class T>
  T* Get(const std::string& name) const {
    engine::Object* object = Find(name);
    if (object == nullptr) return nullptr;
    T* typed = dynamic_cast<T*>(object);
    if (typed == nullptr) LogWrongType(name, KindName<T>());
    return typed;
  }

  /// configArr. A copy refers to its own tree: the entries are copied, the
  /// lookup is rebuilt by PackDic.
  static const engine::Properties<PanelContainer>& Declared();
  std::string TypeName() const override { return "PanelContainer"; }

  /// "the objName :CloseBtn is not the type-> :Text".
  static std::string WrongTypeText(const std::string& name, const std::string& kind);

private:
  engine::Object* Find(const std::string& name) const;
  static void LogWrongType(const std::string& name, const std::string& kind);

  template <class T>
  static std::string KindName() {
    if constexpr (std::is_same_v<T, engine::Node>) {
      return "Node";
    } else {
      return T().TypeName();
    }
  }
};
