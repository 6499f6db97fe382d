// Basic types, handles and parameter macros shared by every API header.
// Handles are 32-bit so that the records the program stores (SWP) keep
// their 36-byte layout; message parameters are pointer-sized.
#pragma once
#include <stddef.h>
#include <stdint.h>

// Gives the API its fixed-width integers, integer handles and geometry records, and packs small
// values into pointer-sized message parameters. A sender wraps values with the MPFROM macros, a
// window procedure of type PFNWP unpacks them with the FROMMP ones, and its answer returns through
// the MRFROM and FROMMR pairs. Both sides must agree on the kind of value, since the parameter
// does not record it.
typedef uint32_t ULONG;
typedef int32_t LONG;
typedef uint16_t USHORT;
typedef int16_t SHORT;
typedef uint8_t UCHAR;
typedef uint8_t BYTE;
typedef char CHAR;
typedef ULONG BOOL;
typedef ULONG APIRET;
typedef LONG FIXED;
typedef uint64_t ULONGLONG;

typedef ULONG* PULONG;
typedef LONG* PLONG;
typedef USHORT* PUSHORT;
typedef BYTE* PBYTE;
typedef UCHAR* PUCHAR;
typedef CHAR* PCH;
typedef char* PSZ;
typedef const char* PCSZ;
typedef void* PVOID;
typedef BOOL* PBOOL;

typedef ULONG LHANDLE;
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HWND;
typedef LHANDLE HPS;
typedef LHANDLE HDC;
typedef LHANDLE HBITMAP;
typedef LHANDLE HPOINTER;
typedef LHANDLE HMODULE;
typedef LHANDLE HINI;
typedef LHANDLE TID;
typedef LHANDLE PID;
typedef HWND* PHWND;
typedef TID* PTID;

typedef void* MPARAM;
typedef void* MRESULT;
typedef ULONG ERRORID;

#define APIENTRY
#define EXPENTRY

#define TRUE 1
#define FALSE 0
#define NULLHANDLE ((LHANDLE)0)

#define MPVOID ((MPARAM)0)
// Keeps the whole pointer, where MPFROMLONG would cut a 64-bit address to its low 32 bits.
#define MPFROMP(p) ((MPARAM)(p))
#define MPFROMHWND(h) ((MPARAM)(uintptr_t)(ULONG)(h))
// The cast through ULONG prevents sign extension: -1 travels as 0xFFFFFFFF, and the receiver must
// cast LONGFROMMP to LONG to get -1 back.
#define MPFROMLONG(l) ((MPARAM)(uintptr_t)(ULONG)(l))
#define MPFROMSHORT(s) ((MPARAM)(uintptr_t)(USHORT)(s))
// The first value takes the low half: 2 and 3 give 0x00030002.
#define MPFROM2SHORT(s1, s2) ((MPARAM)(uintptr_t)(((ULONG)(USHORT)(s1)) | (((ULONG)(USHORT)(s2)) << 16)))
#define LONGFROMMP(mp) ((ULONG)(uintptr_t)(mp))
#define HWNDFROMMP(mp) ((HWND)(uintptr_t)(mp))
#define PVOIDFROMMP(mp) ((PVOID)(mp))
#define SHORT1FROMMP(mp) ((USHORT)(ULONG)(uintptr_t)(mp))
#define SHORT2FROMMP(mp) ((USHORT)(((ULONG)(uintptr_t)(mp)) >> 16))
#define MRFROMLONG(l) ((MRESULT)(uintptr_t)(ULONG)(l))
#define MRFROMSHORT(s) ((MRESULT)(uintptr_t)(USHORT)(s))
#define LONGFROMMR(mr) ((ULONG)(uintptr_t)(mr))
#define SHORT1FROMMR(mr) ((USHORT)(ULONG)(uintptr_t)(mr))

#define LOUSHORT(l) ((USHORT)((ULONG)(l)))
#define HIUSHORT(l) ((USHORT)(((ULONG)(l)) >> 16))
#define MAKEULONG(l, h) ((ULONG)(((USHORT)(l)) | (((ULONG)(USHORT)(h)) << 16)))
// 16.16 fixed point: MAKEFIXED(1, 0x8000) is 0x00018000, or 1.5.
#define MAKEFIXED(intpart, fractpart) ((FIXED)(((ULONG)(intpart) << 16) | (USHORT)(fractpart)))

typedef struct _POINTL {
  LONG x;
  LONG y;
} POINTL, *PPOINTL;

typedef struct _RECTL {
  LONG xLeft;
  LONG yBottom;
  LONG xRight;
  LONG yTop;
} RECTL, *PRECTL;

typedef struct _SIZEL {
  LONG cx;
  LONG cy;
} SIZEL, *PSIZEL;

typedef MRESULT (*PFNWP)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
