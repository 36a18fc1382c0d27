// text_buffer.h -- copying into and measuring the toolkit's fixed 32-byte text buffers
#pragma once

#include <string.h>

// Copies at most size - 1 characters of `text` and always terminates, so a long
// label is cut instead of running past its buffer.
inline void CopyText(char* buffer, size_t size, const char* text)
{
    size_t length = text ? strnlen(text, size - 1) : 0;
    memcpy(buffer, text ? text : "", length);
    buffer[length] = '\0';
}

// Length of a buffer's text, never reading past the buffer even when an owner
// wrote it without a terminating zero.
inline int TextLength(const char* buffer, size_t size)
{
    return (int)strnlen(buffer, size - 1);
}
