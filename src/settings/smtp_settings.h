#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dvx {

class Paths;

// Where alarm mail goes out: the program folder's Smtp.dat, two lines ended by CR LF, the
// server URL and the sender address. Main thread only.
struct SmtpSettings {
    std::string ServerUrl;  // smtp://host:port (STARTTLS when offered) or smtps://host:port
    std::string Sender;
};

inline constexpr std::string_view kDefaultSmtpServerUrl = "smtp://localhost:25";

struct SmtpLoad {
    SmtpSettings settings;
    std::optional<std::string> warning;  // for the error window: a stored URL was refused
};

// The settings without a file: the local server, and defaultSender(userName).
SmtpSettings defaultSmtpSettings(std::string_view userName);

// The sender when none is stored: the user name when it holds an "@", else
// dorvexia@<host name>. Computed when mail is sent, so it follows the user name.
std::string defaultSender(std::string_view userName);

// What Smtp.dat holds, an empty value where the file or the line has none. A stored URL that is
// not smtp:// or smtps:// is not used (mail must not reach any other kind of URL): it reads as
// empty and the warning says so. A user name and password in the stored URL are dropped, with
// a warning: the account of User.dat logs in. Throws IoError.
SmtpLoad readStoredSmtpSettings(const Paths& paths);

// The settings mail goes out with: readStoredSmtpSettings() with each empty value taking its
// default. Throws IoError.
SmtpLoad loadSmtpSettings(const Paths& paths, std::string_view userName);

// The URL without the user name and password it may hold ("smtp://user:secret@host" gives
// "smtp://host"): what messages and logs show of a URL. Any text is taken.
std::string withoutCredentials(std::string_view url);

// Whether a URL's host is this machine: "localhost", 127.0.0.0/8 or ::1 (with or without
// brackets).
bool isLoopbackHost(std::string_view host);

// The message saveSmtpSettings would refuse the settings with, or nothing when they can be
// stored; lets a caller check every value before it writes any file.
std::optional<std::string> smtpSettingsProblem(const SmtpSettings& settings);

// Rewrites Smtp.dat whole, readable by its owner only. Throws std::invalid_argument with a
// message for the error window, writing nothing, for a URL that is not smtp:// or smtps://
// followed by a server, one holding a user name or password, and a value holding a line break.
// Throws IoError.
void saveSmtpSettings(const Paths& paths, const SmtpSettings& settings);

}  // namespace dvx
