// A label whose text is made from a value: the text is made again only when the value changes,
// or when something else wrote the label since (its text is no longer the one made here). A
// display updated every physics step thus formats its text a few times a second.
#pragma once

#include <string>
#include <utility>

#include "engine/ui/Text.h"

template <class Key>
class LabelCache {
public:
    // Shows make() on the label unless it already shows what make() gave for this key.
    template <class Make>
    void Show(engine::Text& label, const Key& key, Make&& make) {
        if (valid_ && key == key_ && label.text == text_) return;
        key_ = key;
        text_ = std::forward<Make>(make)();
        label.text = text_;
        valid_ = true;
    }
    // Forgets the last text: the next Show makes it again.
    void Reset() { valid_ = false; }

private:
    Key key_{};
    std::string text_;
    bool valid_ = false;
};
