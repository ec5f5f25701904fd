#pragma once
// The sign-in dialog behind the social-login button: a name and a password for the profile
// server. A name not seen before there becomes a new account. The password is sent once and
// the field is emptied at once; what the server answers is shown in the dialog's message.
#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin {

class LoginScript;
class TextField;
class WebClient;

class SignInDialog : public ek::BehaviourT<SignInDialog> {
 public:
  static constexpr const char* kTypeName = "SignInDialog";
  ek::Ref<TextField> nameField, passwordField;
  ek::Ref<ek::GameObject> message;  // a label: what went wrong, or that the sign-in runs
  ek::Ref<LoginScript> login;
  ek::Ref<WebClient> myWC;

  void remap(const ek::CloneMap& m) override;
  /// Shows the dialog with the name field focused and the password field empty.
  void open();
  /// Hides the dialog; the password typed so far is forgotten.
  void close();
  /// Sends the name and password; refused with a message when either is empty or a sign-in is
  /// already on its way.
  void submit();
  /// Enter submits while the dialog is shown.
  void update() override;
  bool waiting() const { return waiting_; }

 private:
  void say(const std::string& text);
  bool waiting_ = false;
};

}  // namespace emberkin
