#pragma once
// The fixed texts of the sign-in flows.
#include <string_view>

namespace online {

// The provider names as the server knows them (the fresh sign-in's path,
// the link body, the account's auth type).
inline constexpr std::string_view kGoogleProvider = "google";
inline constexpr std::string_view kFacebookProvider = "facebook";
inline constexpr std::string_view kAppleProvider = "apple";

inline constexpr std::string_view kGoogleCancelledToast = "Google sign-in was cancelled.";
// Follows the task's error when it has no inner sign-in error.
inline constexpr std::string_view kGoogleErrorPrefix = "Google sign-in failed: ";
inline constexpr std::string_view kAppleFailedToast = "Apple sign-in failed. Please try again.";

// The e-mail code flow.
inline constexpr const char* kOtpCodeMember = "otp";
inline constexpr std::string_view kEmailLoginTitle = "Sign in with E-mail";
inline constexpr std::string_view kEmailLoginDescription = "Enter your e-mail address and we will send you a sign-in code.";
inline constexpr std::string_view kEmailVerifyTitle = "Verify E-mail";
inline constexpr std::string_view kEmailVerifyDescription =
    "Add an e-mail address to your account so you can always get back in.";
inline constexpr std::string_view kOtpDailyLimitToast = "You have asked for too many codes today. Try again tomorrow.";
inline constexpr std::string_view kOtpAddressLimitToast =
    "Too many codes were sent to this address today. Try another address or come back tomorrow.";
inline constexpr std::string_view kOtpLengthToast = "The code has 6 characters.";
inline constexpr std::string_view kEmailVerifiedToast = "Your e-mail address is verified.";
// The server's refusal of a send over its own limits, and what the player reads instead.
inline constexpr std::string_view kServerCodeLimitError = "too many codes requested";
inline constexpr std::string_view kServerCodeLimitToast = "Please wait a little before asking for another code.";
inline constexpr std::string_view kEmailRequiredTitle = "Add Your E-mail";
inline constexpr std::string_view kEmailRequiredText =
    "Keep your coins safe: add an e-mail address to your account before you collect.";
inline constexpr std::string_view kEmailRequiredAddLabel = "Add E-mail";
inline constexpr std::string_view kEmailRequiredLaterLabel = "Later";

}  // namespace online
