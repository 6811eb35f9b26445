// Shortcut files (symbolic links and desktop-entry links) and what they point at.
#pragma once

#include <string>
#include <vector>

namespace vm::platform {

enum class ShortcutPart { Target = 1, WorkingFolder = 2, Arguments = 3 };

// True for a symbolic link (the link itself, not what it points at) or a name ending in
// ".desktop" in any case. The file need not exist for the name test.
bool IsShortcut(const std::string& path);

// The target path, working folder or arguments of a shortcut; an empty text when the shortcut
// cannot be read or is not a shortcut the program understands.
//
// A symbolic link gives its final target (a chain is followed; a relative target is taken from
// the folder of the link that holds it), always as an absolute path, and the folder of that
// target. A dangling link still gives the path it points at. A loop gives the empty text.
// A desktop entry is understood only with Type=Link and a URL that is a local file: a
// "file://" URL (empty host or "localhost") or a plain absolute path. Its working folder is its
// Path key. A link to a desktop entry gives what the entry gives. Neither kind carries arguments.
std::string ResolveShortcut(const std::string& path, ShortcutPart what);

// Every dropped name, in order, with shortcuts replaced by their targets. A shortcut that cannot
// be resolved becomes an empty name in its place, so the first dropped name stays first.
std::vector<std::string> DroppedFiles(const std::vector<std::string>& names);

}  // namespace vm::platform
