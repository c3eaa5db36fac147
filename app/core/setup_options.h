#pragma once
// quorvex_setup's options, usage and version texts, and the prefix of its messages: what the
// command line, the unattended mode and the uninstallation each parse or print, in one place.

namespace app {

inline constexpr char kUnattendedOption[] = "--unattended";
inline constexpr char kUninstallOption[] = "--uninstall";
inline constexpr char kPurgeOption[] = "--purge";
inline constexpr char kOverwriteOption[] = "--overwrite";
inline constexpr char kOpenBrowserOption[] = "--open-browser";
inline constexpr char kDryRunOption[] = "--dry-run";
inline constexpr char kLogOption[] = "--log";

inline constexpr char kSetupUsage[] =
    "usage: quorvex_setup [--log FILE]\n"
    "       quorvex_setup --unattended VALUES.json [--overwrite] [--open-browser] [--dry-run] "
    "[--log FILE]\n"
    "       quorvex_setup --uninstall [PATH] [--purge]\n"
    "       quorvex_setup --help | --version\n";

inline constexpr char kSetupVersion[] =
    "quorvex_setup (Software ZELMORIC Installer 3.6) for Quorvex Plus 5.4 build 1, 15/12/2015\n";

// What every message on standard error starts with.
inline constexpr char kProgramPrefix[] = "quorvex_setup: ";

}  // namespace app
