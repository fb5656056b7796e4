/*
 * Turns a frame's check result into the wording the error list prints. It is a plain lookup
 * without state: each named status has its own constant text, so the returned pointer stays valid
 * for the whole run and the caller frees nothing.
 */
#include "audio/flac/FLAC_FrameStatus.h"

const char16_t* FrameStatusText(FLAC_FrameStatus status) {
  // The switch has no default label, so a compiler that warns about unhandled enumerators can
  // point at a status added without a text.
  switch (status) {
    case FLAC_FrameStatus::Valid: return u"no error";
    case FLAC_FrameStatus::SyncError: return u"frame header sychronization error";
    case FLAC_FrameStatus::HeaderCrc8Error: return u"frame header CRC8 error";
    case FLAC_FrameStatus::FrameCrc16Error: return u"frame CRC16 error";
    case FLAC_FrameStatus::HeaderReadError: return u"frame header reading error";
    case FLAC_FrameStatus::SubframeHeaderReadError: return u"subframe header reading error";
    case FLAC_FrameStatus::ConstantReadError: return u"subframe constant data read error";
    case FLAC_FrameStatus::VerbatimReadError: return u"subframe verbatim data read error";
    case FLAC_FrameStatus::FixedReadError: return u"subframe fixed prediction data read error";
    case FLAC_FrameStatus::LpcReadError: return u"subframe LPC prediction data read error";
    case FLAC_FrameStatus::ReservedFieldError: return u"raw reserved field value error";
    case FLAC_FrameStatus::SampleRateFieldError: return u"raw samplerate field value error";
    case FLAC_FrameStatus::ChannelFieldError: return u"raw channel field value error";
    case FLAC_FrameStatus::BitsPerSampleFieldError: return u"raw bitspersample field value error";
    case FLAC_FrameStatus::ZeroFieldError: return u"raw 'zero' field value error";
    case FLAC_FrameStatus::SubframeTypeError: return u"an invalid subframe type";
    case FLAC_FrameStatus::SubframeZeroError: return u"subframe 'zero' field value error";
  }
  // Reached when the value matches no enumerator, for example 16 cast to the enum; the caller
  // still gets a printable text, not null.
  return u"an unknown error";
}
