// Boards on the host: the files of a directory as the tests write and read them.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// A file of a board directory.
struct BoardFile {
    std::string name;
    std::string data;
    bool read_only = false;
};

// The whole file; empty, and *exists false, when it cannot be read.
std::string read_file(const std::string& path, bool* exists = nullptr);
void write_file(const std::string& path, const std::string& data, mode_t mode = 0666);
// Writes each file into `dir`, read-only ones with mode 0444.
void write_board(const std::string& dir, const std::vector<BoardFile>& files);
// Every file of a board, sorted by name; directories are left out.
std::vector<BoardFile> board_files(const std::string& dir);
