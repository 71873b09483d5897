/*
 * Binds one label to the text table through a single refresh handle. Install swaps that handle at
 * the manager and runs it at once, so a change shows without waiting for a language switch.
 * Replacing methods pass Install a fresh action, while chaining ones go through Chain, which wraps
 * the current action and adds a step, so call order decides the result. ChangeKey also keeps its
 * actions per key for reuse. The actions hold a raw pointer to this component, hence the
 * deregistration on destroy.
 */
#include "game/localisation/LocalizationTextSetting.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"

namespace brisvane {
namespace {

LocalizationParsingManager* Manager() {
    return LocalizationParsingManager::instance();
}

// Null covers both a missing manager and a missing key, so callers handle the two alike.
const std::string* Lookup(std::string_view k) {
    LocalizationParsingManager* m = Manager();
    return m ? m->LocalizationText(k) : nullptr;
}

const std::string& CurrentFont() {
    // Static because the function returns a reference, which must outlive the call when there is
    // no manager.
    static const std::string kDefault(engine::Label::kDefaultFont);
    LocalizationParsingManager* m = Manager();
    return m ? m->GetCurrentFont() : kDefault;
}

}  // namespace

void LocalizationTextSetting::Awake() {
    _text = GetComponent<engine::Label>();
}

void LocalizationTextSetting::Start() {
    // An action installed before Start is kept; the default would otherwise overwrite it.
    if (!_onLocalizationAction) Install(LocalizationParsingManager::MakeAction([this] { OnChange(); }));
}

void LocalizationTextSetting::OnDestroy() {
    if (_onLocalizationAction && Manager()) Manager()->DeleteOnLocalization(_onLocalizationAction);
}

void LocalizationTextSetting::LogMissing(const std::string& missingKey) const {
    engine::Log::Info("GameObject : " + Owner()->Name() + " || key : " + missingKey);
}

void LocalizationTextSetting::OnChange() {
    const std::string* t = Lookup(key);
    if (!t) {
        LogMissing(key);
        return;
    }
    if (engine::Label* label = TextControl()) {
        label->SetText(*t);
        label->SetFont(CurrentFont());
    }
}

// The old handle is removed first, so one label never refreshes through two actions. Without a
// manager the action is still stored and run once, but not registered. A null action only
// unregisters.
void LocalizationTextSetting::Install(Action action) {
    LocalizationParsingManager* m = Manager();
    if (_onLocalizationAction && m) m->DeleteOnLocalization(_onLocalizationAction);
    _onLocalizationAction = std::move(action);
    if (!_onLocalizationAction) return;
    if (m) m->AddOnLocalization(_onLocalizationAction);
    (*_onLocalizationAction)();
}

// The new action owns the previous handle and runs it first. With text "x", AddWordFront("A") then
// AddWordBehind("B") rebuilds "x", "Ax", "AxB" on a refresh.
void LocalizationTextSetting::Chain(std::function<void()> step) {
    Action previous = _onLocalizationAction;
    Install(LocalizationParsingManager::MakeAction([previous, step = std::move(step)] {
        if (previous && *previous) (*previous)();
        step();
    }));
}

void LocalizationTextSetting::ChangeKey(const std::string& newKey) {
    const std::string* t = Lookup(newKey);
    KeyAction* made = nullptr;
    if (t)
        for (KeyAction& k : _keyActions)
            if (k.key == newKey) made = &k;
    // The text is compared as well as the key, because after a language switch the stored action
    // would still show the old language's text.
    if (made && made->text == *t) {
        // What a new action would capture is what this one holds: it stays (the key shown last) or comes
        // back, and runs.
        if (_onLocalizationAction == made->action && key == newKey) {
            (*made->action)();
        } else {
            key = newKey;
            Install(made->action);
        }
        return;
    }
    if (_onLocalizationAction && Manager()) Manager()->DeleteOnLocalization(_onLocalizationAction);
    key = newKey;
    if (!t) {
        // The label keeps what it shows and leaves the language changes until it gets a new action;
        // the field keeps the old, now unregistered, action.
        LogMissing(newKey);
        return;
    }
    // An entry whose text went stale is reused, so each key has at most one entry.
    if (!made) made = &_keyActions.emplace_back(KeyAction{newKey, {}, nullptr});
    made->text = *t;
    std::string captured = *t;
    // The handle was already removed from the manager above; clearing it keeps Install from
    // removing it a second time.
    _onLocalizationAction.reset();
    made->action = LocalizationParsingManager::MakeAction([this, captured] {
        if (engine::Label* label = TextControl()) {
            label->SetText(captured);
            label->SetFont(CurrentFont());
        }
    });
    Install(made->action);
}

void LocalizationTextSetting::TextConnect(const std::string& connectKey, const std::string& betweenText) {
    Chain([this, connectKey, betweenText] {
        engine::Label* label = TextControl();
        if (!label) return;
        // Looked up inside the step, so each refresh takes the word from the table then current. A
        // missing key is logged and betweenText is still appended.
        const std::string* t = Lookup(connectKey);
        if (!t) LogMissing(connectKey);
        label->SetText(label->Text() + betweenText + (t ? *t : std::string()));
        label->SetFont(CurrentFont());
    });
}

void LocalizationTextSetting::ReplaceLocalizationText(const std::string& oldText,
                                                      const std::string& newText) {
    Install(LocalizationParsingManager::MakeAction([this, oldText, newText] {
        engine::Label* label = TextControl();
        const std::string* t = Lookup(key);
        if (!t) {
            LogMissing(key);
            return;
        }
        std::string s = *t;
        // An empty oldText matches everywhere and would keep the loop inserting. The search
        // resumes behind the inserted text: "a" to "aa" turns "ba" into "baa" and stops there.
        if (!oldText.empty())
            for (size_t pos = s.find(oldText); pos != std::string::npos;
                 pos = s.find(oldText, pos + newText.size()))
                s.replace(pos, oldText.size(), newText);
        if (label) {
            label->SetText(s);
            label->SetFont(CurrentFont());
        }
    }));
}

void LocalizationTextSetting::AddWordFront(const std::string& addText) {
    Chain([this, addText] {
        if (engine::Label* label = TextControl()) label->SetText(addText + label->Text());
    });
}

void LocalizationTextSetting::AddWordBehind(const std::string& addText) {
    Chain([this, addText] {
        if (engine::Label* label = TextControl()) label->SetText(label->Text() + addText);
    });
}

void LocalizationTextSetting::TextSplit(char splitText, int index) {
    Install(LocalizationParsingManager::MakeAction([this, splitText, index] {
        const std::string* t = Lookup(key);
        if (!t) {
            LogMissing(key);
            return;
        }
        // Starts with one empty piece so back() is valid. "a,b," split at ',' gives "a", "b" and
        // "", so index 2 shows an empty text and index 3 only warns.
        std::vector<std::string> pieces{{}};
        for (char c : *t) {
            if (c == splitText)
                pieces.emplace_back();
            else
                pieces.back().push_back(c);
        }
        if (index < 0 || index >= static_cast<int>(pieces.size())) {
            // A piece that does not exist leaves the label as it is.
            engine::Log::Warning("TextSplit: " + Owner()->Name() + " has no piece " + std::to_string(index) +
                                 " of key " + key);
            return;
        }
        if (engine::Label* label = TextControl()) {
            label->SetText(pieces[static_cast<size_t>(index)]);
            label->SetFont(CurrentFont());
        }
    }));
}

void LocalizationTextSetting::ChangeFont(const std::string& fontName) {
    Chain([this, fontName] {
        // Runs after the earlier steps, so this font overrides the one they set.
        if (engine::Label* label = TextControl()) label->SetFont("Font/" + fontName);
    });
}

void LocalizationTextSetting::ChangeFont(LanguageType languageType) {
    Chain([this, languageType] {
        engine::Label* label = TextControl();
        if (label && Manager()) label->SetFont(Manager()->GetLocalFont(languageType));
    });
}

void LocalizationTextSetting::ChangeAction(std::function<void()> newAction) {
    // An empty function becomes a null handle, which Install takes as "no action"; wrapped, it
    // would throw when called.
    Install(newAction ? LocalizationParsingManager::MakeAction(std::move(newAction)) : Action{});
}

void LocalizationTextSetting::Describe(nlohmann::json& out) const {
    out["key"] = key;
    out["registered"] = HasAction();
}

}  // namespace brisvane
