#pragma once
// A one-line text entry. A tap focuses it (InputRouter::focused); typed text
// then arrives through OnTextInput until enter, a tap elsewhere, or the
// field going away ends the edit.
#include <string>

#include "platform/ui/graphics.h"
#include "platform/ui/selectable.h"

namespace ui {

class InputField final : public Selectable {
 public:
  enum class ContentType { Standard, Password };

  const char* TypeName() const override { return "InputField"; }
  void Reflect(Reflector& r) override {
    Selectable::Reflect(r);
    r.Field("text", text);
    r.Field("contentType", contentType);
    r.Field("characterLimit", characterLimit);
    r.Field("placeholder", placeholder);
    r.Field("textComponent", textComponent);
    r.Field("onValueChanged", onValueChanged.persistentCalls);
    r.Field("onEndEdit", onEndEdit.persistentCalls);
  }
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;
  void OnPointerClick(const engine::PointerEventData& e) override;
  void OnTextInput(const std::string& typed, bool backspace, bool enter) override;
  void ListPersistentCalls(std::vector<Wired>& out) const override {
    out.push_back({"onValueChanged", &onValueChanged.persistentCalls});
    out.push_back({"onEndEdit", &onEndEdit.persistentCalls});
  }

  // Cut to the character limit; onValueChanged hears of a change.
  void SetText(const std::string& value);
  void SetTextWithoutNotify(const std::string& value);
  bool isFocused() const { return editing_; }
  void ActivateInputField();
  // Ends the edit (onEndEdit) and gives the focus up.
  void DeactivateInputField();

  // Read it freely; set it through SetText so the limit and listeners apply.
  std::string text;
  ContentType contentType = ContentType::Standard;
  int characterLimit = 0;  // characters (not bytes); 0: no limit
  // Shown while the text is empty.
  engine::Ref<Text> placeholder;
  // Shows the text (bullets for a password) and the caret.
  engine::Ref<Text> textComponent;
  Event<std::string> onValueChanged;
  Event<std::string> onEndEdit;

  static constexpr double kCaretBlink = 0.5;  // seconds on, then off

 private:
  void EndEdit();
  void Refresh();
  std::string Limited(const std::string& value) const;
  bool editing_ = false;
  double caretSince_ = 0;
  std::string shown_;
};

}  // namespace ui
