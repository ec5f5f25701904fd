// Keeps the window library non-empty before its first sources land.
