/*
 * Collects a name and password, sends them through the web client and reports the outcome in the
 * message label. One request runs at a time: submit raises waiting_ and the reply lowers it, and a
 * successful reply hides the dialog before handing the name and id to the login script.
 */
#include "shell/SignInDialog.hpp"

#include "engine/scene.hpp"
#include "profile/WebClient.hpp"
#include "profile/profileRequests.hpp"
#include "shell/LoginScript.hpp"
#include "shell/TextField.hpp"

namespace emberkin {

void SignInDialog::remap(const ek::CloneMap& m) {
  m(nameField);
  m(passwordField);
  m(message);
  m(login);
  m(myWC);
}

void SignInDialog::say(const std::string& text) {
  if (auto* o = message.get(); o && o->label) o->label->text = text;
}

void SignInDialog::open() {
  gameObject().setActive(true);
  if (auto* p = passwordField.get()) p->clear();
  if (auto* n = nameField.get()) {
    n->redraw();
    n->focus();
  }
  say("");
}

void SignInDialog::close() {
  if (auto* p = passwordField.get()) p->clear();
  gameObject().setActive(false);
}

void SignInDialog::update() {
  if (scene().input().keyPressed("enter")) submit();
}

void SignInDialog::submit() {
  if (waiting_) return;
  auto* n = nameField.get();
  auto* p = passwordField.get();
  auto* wc = myWC.get();
  if (!n || !p || !wc) {
    log().error("SignInDialog: the dialog is missing its fields or web client");
    return;
  }
  if (n->text.empty() || p->text.empty()) {
    say("Enter a name and a password.");
    return;
  }
  waiting_ = true;
  say("Signing in...");
  // Both texts are copied before the field is cleared, as the request still needs the password.
  const std::string name = n->text;
  std::string password = p->text;
  p->clear();
  // The reply may come after the dialog is gone, so the callback holds a reference and looks the
  // dialog up again instead of keeping a raw pointer.
  auto self = gameObject().getRef<SignInDialog>();
  profilerequests::signIn(*wc, name, password, [self](const profilerequests::SignInResult& r) {
    auto* dialog = self.get();
    if (!dialog) return;
    dialog->waiting_ = false;
    if (!r.ok) {
      dialog->say("Sign-in failed: " + r.error);
      return;
    }
    dialog->say("");
    dialog->gameObject().setActive(false);
    if (auto* l = dialog->login.get()) l->signedIn(r.name, r.id);
  });
  std::fill(password.begin(), password.end(), '\0');
}

}  // namespace emberkin
