// Answers modal dialogs from a test: while a ScriptedAnswers lives, every form shown with
// ShowModal is handed to the script, fully built, instead of waiting for the user.
#pragma once

#include "app/ui/MessageDlg.h"

#include <functional>
#include <string>
#include <vector>

namespace dialogstest {

class ScriptedAnswers {
public:
    explicit ScriptedAnswers(std::function<int(TForm&)> script)
    {
        previous_ = TForm::SetModalHandler([this, script](TForm& form) {
            ++shown;
            return script(form);
        });
    }
    // A script for message dialogs only; other forms are cancelled.
    static ScriptedAnswers ForMessages(std::function<int(TFormMessageDlg&)> script)
    {
        return ScriptedAnswers([script](TForm& form) {
            auto* dialog = dynamic_cast<TFormMessageDlg*>(&form);
            return dialog ? script(*dialog) : mrCancel;
        });
    }
    ScriptedAnswers(const ScriptedAnswers&) = delete;
    ScriptedAnswers& operator=(const ScriptedAnswers&) = delete;
    ~ScriptedAnswers() { TForm::SetModalHandler(previous_); }

    // How many modal forms the script answered.
    int shown = 0;

private:
    TForm::TModalHandler previous_;
};

}  // namespace dialogstest
