/*
 * Loads an image embedded in the module as an OLE picture, by copying its bytes into global memory
 * and reading them through a stream; any failure yields an empty pointer, which callers must check
 * for.
 */
#include <cstring>

#include "toolkit/win32/gdi.h"

namespace tk::win32 {

ComPtr<IPicture> load_picture(HINSTANCE instance, int resource) {
  ComPtr<IPicture> picture;
  const HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(resource), MAKEINTRESOURCEW(10));
  if (found == nullptr) return picture;
  const DWORD size = SizeofResource(instance, found);
  const HGLOBAL loaded = LoadResource(instance, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr || size == 0) return picture;
  // The stream needs a movable global block, which a locked resource is not.
  const HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
  if (copy == nullptr) return picture;
  std::memcpy(GlobalLock(copy), bytes, size);
  GlobalUnlock(copy);
  ComPtr<IStream> stream;
  // The stream takes over the memory and frees it with itself.
  if (FAILED(CreateStreamOnHGlobal(copy, TRUE, stream.put()))) {
    // Ownership passes only on success, so here the block is still ours.
    GlobalFree(copy);
    return picture;
  }
  if (FAILED(OleLoadPicture(stream.get(), static_cast<LONG>(size), FALSE, IID_IPicture,
                            reinterpret_cast<void**>(picture.put())))) {
    picture.reset();
  }
  return picture;
}

}  // namespace tk::win32
