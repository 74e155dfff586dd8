#pragma once
// `--view`: makes any prefab or layout visible on its own. A UI tree without
// a canvas is put under one; a 3D tree gets a camera looking at it when the
// scene has none.
namespace engine {

class Node;

/// Prepares the freshly instantiated `root` for viewing; returns the node to keep (root or its new canvas).
Node* PrepareForViewing(Node* root);

}  // namespace engine
