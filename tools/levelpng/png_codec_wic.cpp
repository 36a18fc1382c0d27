// png_codec_wic.cpp -- PNG image data through the Windows Imaging Component (WIC).
//
// WIC keeps a 16-bit greyscale sample in memory as a number of the machine
// (little-endian), not in the file's big-endian order: its PNG decoder swaps
// the bytes (measured under Wine 8.0). Wine's PNG encoder takes the samples in
// the file's order instead. So the encoder is given the machine's order first, and what it
// wrote is decoded again and compared with the samples; when it reads back
// byte-swapped, it is written again in the file's order. Either way no PNG
// leaves here that does not read back as the samples given.
#include "levelpng/png_codec.h"

#include <windows.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <cstdio>
#include <utility>

#include "levelpng/image_stream_wic.h"
#include "levelpng/png_library.h"

namespace qmtools {
namespace {

using Microsoft::WRL::ComPtr;

std::string Failure(const char* what, HRESULT hr)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s (WIC error 0x%08lX)", what, static_cast<unsigned long>(hr));
    return text;
}

// COM for the length of one call: WIC's objects are COM objects. A thread whose
// COM is up already in the other threading mode serves as it is.
class ComSession {
public:
    ComSession() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~ComSession()
    {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    ComSession(const ComSession&) = delete;
    ComSession& operator=(const ComSession&) = delete;

    bool Start(ComPtr<IWICImagingFactory>& factory, std::string& error) const
    {
        HRESULT hr = result_ == RPC_E_CHANGED_MODE ? S_OK : result_;
        if (SUCCEEDED(hr)) {
            hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                  reinterpret_cast<void**>(factory.GetAddressOf()));
        }
        if (FAILED(hr)) error = Failure("the Windows Imaging Component cannot be started", hr);
        return SUCCEEDED(hr);
    }

private:
    HRESULT result_;
};

WICPixelFormatGUID GreyFormat(int bitDepth)
{
    return bitDepth == 16 ? GUID_WICPixelFormat16bppGray : GUID_WICPixelFormat8bppGray;
}

// Writes `pixels` (rows of `stride` bytes in WIC's greyscale format of
// `layout.bitDepth`) as a PNG into `png`.
HRESULT EncodeOnce(IWICImagingFactory* factory, const PngLayout& layout, std::vector<BYTE>& pixels, UINT stride,
                   std::vector<std::uint8_t>& png)
{
    ComPtr<IStream> stream;
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> options;
    const WICPixelFormatGUID wanted = GreyFormat(layout.bitDepth);
    WICPixelFormatGUID format = wanted;
    HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, stream.GetAddressOf());
    if (SUCCEEDED(hr)) hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.GetAddressOf());
    if (SUCCEEDED(hr)) hr = encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache);
    if (SUCCEEDED(hr)) hr = encoder->CreateNewFrame(frame.GetAddressOf(), options.GetAddressOf());
    if (SUCCEEDED(hr)) hr = frame->Initialize(options.Get());
    if (SUCCEEDED(hr)) hr = frame->SetSize(layout.width, layout.height);
    if (SUCCEEDED(hr)) hr = frame->SetPixelFormat(&format);
    if (SUCCEEDED(hr) && format != wanted) hr = WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    if (SUCCEEDED(hr)) hr = frame->WritePixels(layout.height, stride, static_cast<UINT>(pixels.size()), pixels.data());
    if (SUCCEEDED(hr)) hr = frame->Commit();
    if (SUCCEEDED(hr)) hr = encoder->Commit();
    STATSTG stat{};
    if (SUCCEEDED(hr)) hr = stream->Stat(&stat, STATFLAG_NONAME);
    if (SUCCEEDED(hr)) hr = stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    if (SUCCEEDED(hr)) {
        png.assign(static_cast<std::size_t>(stat.cbSize.QuadPart), 0);
        ULONG got = 0;
        hr = stream->Read(png.data(), static_cast<ULONG>(png.size()), &got);
        if (SUCCEEDED(hr) && got != png.size()) hr = E_FAIL;
    }
    return hr;
}

void SwapBytePairs(std::vector<BYTE>& bytes)
{
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
}

} // namespace

bool EncodePng(const PngLayout& layout, std::span<const std::uint8_t> rows, std::vector<std::uint8_t>& png,
               std::string& error)
{
    png.clear();
    const std::size_t rowBytes = EncodeRowBytes(layout, rows.size(), error);
    if (rowBytes == 0) return false;
    if (layout.colorType != kPngGrey || (layout.bitDepth != 8 && layout.bitDepth != 16) || layout.interlaced) {
        error = "this build writes 8- and 16-bit greyscale PNGs only, not interlaced";
        return false;
    }
    ComSession com;
    ComPtr<IWICImagingFactory> factory;
    if (!com.Start(factory, error)) return false;

    const std::size_t count = static_cast<std::size_t>(layout.width) * layout.height;
    std::vector<std::uint16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = layout.bitDepth == 16 ? static_cast<std::uint16_t>((rows[2 * i] << 8) | rows[2 * i + 1]) : rows[i];
    std::vector<BYTE> pixels(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(rowBytes * layout.height));
    // 16-bit: the machine's byte order first, then the file's (see above).
    const int orders = layout.bitDepth == 16 ? 2 : 1;
    for (int order = 0; order < orders; ++order) {
        if (layout.bitDepth == 16) SwapBytePairs(pixels);
        const HRESULT hr = EncodeOnce(factory.Get(), layout, pixels, static_cast<UINT>(rowBytes), png);
        if (FAILED(hr)) {
            png.clear();
            error = Failure("the PNG cannot be written", hr);
            return false;
        }
        std::vector<std::uint16_t> back;
        int depth = 0;
        std::string why;
        if (DecodeGreyPng(png, layout.width, layout.height, back, depth, why) && depth == layout.bitDepth
            && back == samples)
            return true;
    }
    png.clear();
    error = "the PNG that WIC wrote does not read back as the samples given";
    return false;
}

bool DecodeGreySamples(const PngSource& png, const PngHeader& header, std::vector<std::uint16_t>& samples,
                       std::string& why)
{
    ComSession com;
    ComPtr<IWICImagingFactory> factory;
    if (!com.Start(factory, why)) return false;

    ComPtr<ImageChunkStream> stream;
    stream.Attach(new ImageChunkStream(png));
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    UINT width = 0, height = 0;
    WICPixelFormatGUID format{};
    HRESULT hr = factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, decoder.GetAddressOf());
    if (SUCCEEDED(hr)) hr = decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand);
    if (SUCCEEDED(hr)) hr = decoder->GetFrame(0, frame.GetAddressOf());
    if (SUCCEEDED(hr)) hr = frame->GetSize(&width, &height);
    if (SUCCEEDED(hr)) hr = frame->GetPixelFormat(&format);
    const UINT bytes = static_cast<UINT>(header.bitDepth / 8);
    std::vector<BYTE> pixels;
    if (SUCCEEDED(hr)) {
        if (width != header.width || height != header.height || format != GreyFormat(header.bitDepth)) {
            why = "WIC reads another image from it than its header gives";
            return false;
        }
        pixels.resize(static_cast<std::size_t>(width) * height * bytes);
        hr = frame->CopyPixels(nullptr, width * bytes, static_cast<UINT>(pixels.size()), pixels.data());
    }
    if (FAILED(hr)) {
        why = !stream->ReadError().empty() ? stream->ReadError() : Failure("its image data does not decode", hr);
        return false;
    }
    samples.assign(static_cast<std::size_t>(width) * height, 0);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The machine's order (see above).
        samples[i] = bytes == 2 ? static_cast<std::uint16_t>(pixels[2 * i] | (pixels[2 * i + 1] << 8)) : pixels[i];
    }
    return true;
}

} // namespace qmtools
