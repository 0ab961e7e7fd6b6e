/** @file guide_block.h The layout of the block the host shares with the panel, and the panel's
 * access to it: every field read at the moment it is needed, never kept. */
#pragma once

#include "guidepanel/stepl97.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace qv97::guidepanel {

// Both layouts: 379 bytes, every field after the host's own bytes at the same offset; the Win32
// block holds the host window's 32-bit handle where the Linux one holds a 16-bit handle and two
// of the host's bytes.
static_assert(sizeof(TGuideBlock) == 379);
static_assert(alignof(TGuideBlock) == 1);
static_assert(offsetof(TGuideBlock, HostWnd) == 0);
#if defined(_WIN32)
static_assert(sizeof(TGuideBlock::HostWnd) == 4 && sizeof(STEPL97_WindowWord) == 4);
static_assert(offsetof(TGuideBlock, Reserved4) == 4 && sizeof(TGuideBlock::Reserved4) == 32);
#else
static_assert(sizeof(TGuideBlock::HostWnd) == 2 && sizeof(STEPL97_WindowWord) == 2);
static_assert(offsetof(TGuideBlock, Reserved2) == 2 && sizeof(TGuideBlock::Reserved2) == 34);
#endif
static_assert(offsetof(TGuideBlock, HelpAvailable) == 36);
static_assert(offsetof(TGuideBlock, Reserved37) == 37);
static_assert(offsetof(TGuideBlock, QuestionNo) == 38);
static_assert(offsetof(TGuideBlock, QuestionKind) == 40);
static_assert(offsetof(TGuideBlock, PageNo) == 42);
static_assert(offsetof(TGuideBlock, StepTitle) == 44 && sizeof(TGuideBlock::StepTitle) == 80);
static_assert(offsetof(TGuideBlock, StepText) == 124 && sizeof(TGuideBlock::StepText) == 255);

/// A fixed-size character field as the text it holds: up to its first NUL, or the whole field.
inline std::string FieldText(const char* field, std::size_t width) {
    const void* nul = std::memchr(field, '\0', width);
    return std::string(field, nul != nullptr ? static_cast<const char*>(nul) - field : width);
}

/// The panel's view of the host's block through the library's block pointer, which the host may
/// replace at any time. Without a block every field reads as 0 (or empty) and writes are dropped.
class GuideBlockAccess {
public:
    explicit GuideBlockAccess(TGuideBlock* const& pointer) : source_(&pointer) {}

    /// No block from now on: for a panel the host has destroyed, which may free its block.
    void Detach() { source_ = &kNoBlock; }

    [[nodiscard]] bool Present() const { return *source_ != nullptr; }
    [[nodiscard]] STEPL97_WindowWord HostWnd() const { return Present() ? (*source_)->HostWnd : 0; }
    [[nodiscard]] std::uint8_t HelpAvailable() const {
        return Present() ? (*source_)->HelpAvailable : 0;
    }
    [[nodiscard]] int QuestionNo() const { return Present() ? (*source_)->QuestionNo : 0; }
    [[nodiscard]] int QuestionKind() const { return Present() ? (*source_)->QuestionKind : 0; }
    [[nodiscard]] int PageNo() const { return Present() ? (*source_)->PageNo : 0; }
    [[nodiscard]] std::string StepTitle() const {
        return Present() ? FieldText((*source_)->StepTitle, sizeof(*source_)->StepTitle) : "";
    }
    [[nodiscard]] std::string StepText() const {
        return Present() ? FieldText((*source_)->StepText, sizeof(*source_)->StepText) : "";
    }
    void SetQuestionNo(int value) const {
        if (Present()) {
            (*source_)->QuestionNo = static_cast<std::int16_t>(value);
        }
    }

private:
    static constexpr TGuideBlock* kNoBlock = nullptr;
    TGuideBlock* const* source_;
};

} // namespace qv97::guidepanel
