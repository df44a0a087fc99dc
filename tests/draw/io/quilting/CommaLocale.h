#pragma once
// Puts the process into a numeric locale with a decimal comma, as a desktop application
// that adopts the user's environment may be. When the machine has no such locale
// installed, one is compiled with localedef into a temporary folder (no network needed).
#include <locale.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace QuiltingTest {

class CommaLocale {
 public:
  CommaLocale() {
    if (const char* old = std::getenv("LOCPATH")) m_oldLocPath = old;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "fr_FR"})
      if (SwitchTo(name)) return;
    char folder[] = "/tmp/fyx-locale-XXXXXX";
    if (mkdtemp(folder) == nullptr) return;
    m_folder = folder;
    const std::string command = "localedef -i de_DE -f ISO-8859-1 " + m_folder + "/de_DE >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return;
    setenv("LOCPATH", m_folder.c_str(), 1);
    SwitchTo("de_DE");
  }

  ~CommaLocale() {
    setlocale(LC_NUMERIC, "C");
    if (m_oldLocPath.empty())
      unsetenv("LOCPATH");
    else
      setenv("LOCPATH", m_oldLocPath.c_str(), 1);
    std::error_code ignored;
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
  }

  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  bool Active() const { return m_active; }

 private:
  bool SwitchTo(const char* name) {
    if (setlocale(LC_NUMERIC, name) == nullptr) return false;
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    m_active = std::string(text) == "1,5";
    if (!m_active) setlocale(LC_NUMERIC, "C");
    return m_active;
  }

  std::string m_folder;
  std::string m_oldLocPath;
  bool m_active = false;
};

}  // namespace QuiltingTest
