// IntrusiveChain.h - the newest-first, doubly linked chain in which StateCache and
// AddressCache keep their live objects, through link fields of the objects themselves.
#pragma once

// The caller names its own (private) link fields by member pointer, so one piece of code
// links both kinds of object while their fields stay private.
template <typename Node>
void LinkAsHead(Node*& start, Node* node, Node* Node::*previous, Node* Node::*next) {
  node->*previous = nullptr;
  node->*next = start;
  if (start != nullptr) start->*previous = node;
  start = node;
}

template <typename Node>
void Unlink(Node*& start, Node* node, Node* Node::*previous, Node* Node::*next) {
  Node* before = node->*previous;
  Node* after = node->*next;
  if (before != nullptr) {
    before->*next = after;
  } else {
    start = after;
  }
  if (after != nullptr) after->*previous = before;
}
