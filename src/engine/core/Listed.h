// A base that keeps a list of every object of class T in existence on this thread (T derives
// from Listed<T>): a way to find all of them without walking every scene. Copies are listed
// too; the order is that of creation, with gaps closed as objects go.
#pragma once

#include <algorithm>
#include <vector>

namespace engine {

template <class T>
class Listed {
public:
    static std::vector<T*> Instances() {
        std::vector<T*> out;
        out.reserve(List().size());
        for (Listed* l : List()) out.push_back(static_cast<T*>(l));
        return out;
    }

protected:
    // The list holds the base: a T is not yet (or no longer) one while these run.
    Listed() { List().push_back(this); }
    Listed(const Listed&) : Listed() {}
    Listed& operator=(const Listed&) { return *this; }
    ~Listed() {
        auto& list = List();
        if (auto it = std::find(list.begin(), list.end(), this); it != list.end()) list.erase(it);
    }

private:
    // Never freed: objects held by statics may outlive this thread's other variables.
    static std::vector<Listed*>& List() {
        thread_local auto* list = new std::vector<Listed*>();
        return *list;
    }
};

}  // namespace engine
