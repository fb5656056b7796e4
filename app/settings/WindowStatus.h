#pragma once
// The main window's place, state and grid column proportions, kept in "Main\Status".
// Values missing before the first save stay absent, and the window keeps the place it
// was given at creation. The column shares count only as a whole: all six present and
// greater than 0 (and finite), else the grid keeps its designed proportions.
#include <array>
#include <optional>

class TMyRegistry;

struct WindowStatus {
  static constexpr int ColumnCount = 6;
  enum State { Normal = 0, Minimised = 1, Maximised = 2 };

  std::optional<int> Left, Top, Width, Height;  // the last normal place and size
  std::optional<int> WindowState;               // 0 normal, 1 minimised, 2 maximised
  struct ColumnProportions {
    int Slack = 0;                             // GPropDif: grid width minus the columns
    std::array<double, ColumnCount> Shares{};  // GProp0..GProp5: each column's share
  };
  std::optional<ColumnProportions> Columns;

  void Read(const TMyRegistry& store);
  void Write(TMyRegistry& store) const;  // absent values are not written
};

bool LoadWindowStatus(WindowStatus& status);
bool SaveWindowStatus(const WindowStatus& status);
