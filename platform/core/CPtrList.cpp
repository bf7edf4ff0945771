/*
 * Implements the list by relinking heap nodes, with the head and tail pointers standing in for the
 * missing neighbour at either end. Each insertion or removal must keep both links, both end
 * pointers and the count in step. The values are never deleted; only the nodes belong to the list.
 */
#include "platform/core/CPtrList.h"

// In an empty list there is no old head to link back, so the conditional target below makes the
// node the tail as well.
POSITION CPtrList::AddHead(void* value) {
    Node* node = new Node{nullptr, m_head, value};
    (m_head ? m_head->prev : m_tail) = node;
    m_head = node;
    ++m_count;
    return toPosition(node);
}

POSITION CPtrList::AddTail(void* value) {
    Node* node = new Node{m_tail, nullptr, value};
    (m_tail ? m_tail->next : m_head) = node;
    m_tail = node;
    ++m_count;
    return toPosition(node);
}

void* CPtrList::RemoveHead() {
    // The value is read first because RemoveAt deletes the node. The list must not be empty.
    void* value = m_head->value;
    RemoveAt(toPosition(m_head));
    return value;
}

void* CPtrList::RemoveTail() {
    void* value = m_tail->value;
    RemoveAt(toPosition(m_tail));
    return value;
}

// Takes constant time. The position is invalid afterwards, so a loop that removes must step past
// the node with GetNext or GetPrev first.
void CPtrList::RemoveAt(POSITION pos) {
    Node* node = toNode(pos);
    (node->prev ? node->prev->next : m_head) = node->next;
    (node->next ? node->next->prev : m_tail) = node->prev;
    delete node;
    --m_count;
}

void CPtrList::RemoveAll() {
    while (m_head) {
        // The link must be saved before its node is deleted.
        Node* next = m_head->next;
        delete m_head;
        m_head = next;
    }
    m_tail = nullptr;
    m_count = 0;
}

void*& CPtrList::GetNext(POSITION& pos) const {
    Node* node = toNode(pos);
    // Moves pos before returning, so the caller may then remove the returned entry; pos becomes
    // null after the last one.
    pos = toPosition(node->next);
    return node->value;
}

void*& CPtrList::GetPrev(POSITION& pos) const {
    Node* node = toNode(pos);
    pos = toPosition(node->prev);
    return node->value;
}

POSITION CPtrList::Find(void* value, POSITION after) const {
    // The search starts behind `after`, so passing the previous hit finds the next duplicate.
    // Values are compared as addresses.
    for (Node* node = after ? toNode(after)->next : m_head; node; node = node->next) {
        if (node->value == value) {
            return toPosition(node);
        }
    }
    return nullptr;
}

POSITION CPtrList::FindIndex(INT_PTR index) const {
    if (index < 0 || index >= m_count) {
        return nullptr;
    }
    Node* node = m_head;
    while (index-- > 0) {
        node = node->next;
    }
    return toPosition(node);
}
