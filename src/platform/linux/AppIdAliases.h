#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace nemi {

// How a running Linux app is named to the safety rules. The rules' tables
// were written with the Mac's app ids ("com.apple.terminal" for the
// terminal, "com.apple.finder" for the file manager); a Linux app has a
// desktop-entry id ("org.gnome.Nautilus.desktop", a flatpak id, a snap's
// "firefox_firefox.desktop") or, without one, the class of its windows'
// WM_CLASS. Both are lower-cased, and the ids of the well-known apps are
// mapped onto the ids the tables use:
//   file managers          -> com.apple.finder
//   settings panels        -> com.apple.systempreferences
//   keyring managers       -> com.apple.keychainaccess (a password manager)
//   terminals              -> com.apple.terminal (or the terminal's own Mac id)
//   polkit agents, pinentry, password prompts -> com.apple.securityagent
//   mail clients           -> com.apple.mail
//   docks                  -> com.apple.dock
//   browsers, chat apps, notes and contacts -> their Mac ids
//   Nemi itself            -> com.nemi.store
// Every other id passes through lower-cased, so the tables' substring rules
// still see it ("org.gnome.terminal" is a terminal, "org.keepassxc.keepassxc"
// a password manager). This is the one place where Linux ids are mapped:
// whatever names a running app to the rules (the window list, the
// accessibility probe, app launching) goes through it. Pure lookups,
// callable from any thread.
namespace AppIdAliases {

// The id of an app from what the desktop tells of it: the desktop-entry id
// (a file name or path, with or without ".desktop"), else the WM_CLASS
// class. Absent when both are empty.
std::optional<QString> bundleID(QStringView desktopEntryID, QStringView wmClass);

// One id, lower-cased and mapped through the alias table.
QString canonical(QStringView id);

// Whether a program, by its executable's file name ("xterm"), is a
// terminal. Its windows are a terminal's whatever class they give
// themselves ("xterm -class Firefox"): the class is the window's own word,
// the executable the kernel's.
bool isTerminalProgram(QStringView program);

} // namespace AppIdAliases
} // namespace nemi
