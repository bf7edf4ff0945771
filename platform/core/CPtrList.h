// The framework's doubly linked list of untyped pointers. Positions stay
// valid until their node is removed.
#pragma once

#include "platform/core/CMap.h"

// Stores void pointers in nodes that the list allocates and frees, while the objects pointed to
// remain the caller's business. A walk starts from the head or tail position and calls GetNext or
// GetPrev until the position is null. Head, tail and value access do not check for an empty list
// or a null position, so callers must do so first.
class CPtrList : public CObject {
public:
    CPtrList() = default;
    // A member-wise copy would have two lists deleting the same nodes.
    CPtrList(const CPtrList&) = delete;
    CPtrList& operator=(const CPtrList&) = delete;
    ~CPtrList() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    POSITION AddHead(void* value);
    POSITION AddTail(void* value);
    void* RemoveHead();
    void* RemoveTail();
    void RemoveAt(POSITION pos);
    void RemoveAll();

    void* GetHead() const { return m_head->value; }
    void* GetTail() const { return m_tail->value; }
    POSITION GetHeadPosition() const { return toPosition(m_head); }
    POSITION GetTailPosition() const { return toPosition(m_tail); }
    // Return the value at pos and move pos on (or back).
    void*& GetNext(POSITION& pos) const;
    void*& GetPrev(POSITION& pos) const;
    // Returns a reference to the stored pointer, so assigning to it replaces the entry.
    void*& GetAt(POSITION pos) const { return toNode(pos)->value; }
    void SetAt(POSITION pos, void* value) { toNode(pos)->value = value; }
    POSITION Find(void* value, POSITION after = nullptr) const;
    POSITION FindIndex(INT_PTR index) const;

private:
    struct Node {
        Node* prev;
        Node* next;
        void* value;
    };
    // A position is simply the node's address in another type, and null converts to null both
    // ways.
    static POSITION toPosition(Node* node) { return reinterpret_cast<POSITION>(node); }
    static Node* toNode(POSITION pos) { return reinterpret_cast<Node*>(pos); }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    INT_PTR m_count = 0;
};
