#pragma once
// The failures that travel as exceptions: short reads and writes of the system's own files, and
// the failures of program transfers.
#include <stdexcept>
#include <string>

class InternalErrorException : public std::runtime_error {
public:
    explicit InternalErrorException(const std::string& what = "internal error") : std::runtime_error(what) {}
};

class CommunicationErrorException : public std::runtime_error {
public:
    explicit CommunicationErrorException(const std::string& what = "communication error")
        : std::runtime_error(what) {}
};

class MemoryAllocationErrorException : public std::runtime_error {
public:
    explicit MemoryAllocationErrorException(const std::string& what = "memory allocation error")
        : std::runtime_error(what) {}
};

class FileReadErrorException : public std::runtime_error {
public:
    explicit FileReadErrorException(const std::string& what = "file read error") : std::runtime_error(what) {}
};

class FileNoExistErrorException : public std::runtime_error {
public:
    explicit FileNoExistErrorException(const std::string& what = "file does not exist")
        : std::runtime_error(what) {}
};
