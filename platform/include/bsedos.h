// Control program: threads, priorities, critical section, the millisecond
// counter, sleep, beep, exit, path search, drive map and file-system queries.
#pragma once
#include "os2def.h"

#ifdef __cplusplus
extern "C" {
#endif

// Error codes the calls below return.
#define NO_ERROR 0
#define ERROR_INVALID_FUNCTION 1
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_INVALID_DRIVE 15
#define ERROR_NOT_READY 21
#define ERROR_GEN_FAILURE 31
#define ERROR_INVALID_PARAMETER 87
#define ERROR_DRIVE_LOCKED 108
#define ERROR_BROKEN_PIPE 109
#define ERROR_BUFFER_OVERFLOW 111
#define ERROR_SEM_TIMEOUT 121
#define ERROR_INVALID_LEVEL 124
#define ERROR_NO_VOLUME_LABEL 125
#define ERROR_ENVVAR_NOT_FOUND 203
#define ERROR_INVALID_THREADID 309
#define ERROR_MAX_THRDS_REACHED 164
#define ERROR_CRITSEC_UNDERFLOW 310
#define ERROR_BAD_PIPE 230
#define ERROR_PIPE_BUSY 231
#define ERROR_NO_DATA 232
#define ERROR_PIPE_NOT_CONNECTED 233

// Threads.
typedef void (*PFNTHREAD)(ULONG param);
#define CREATE_READY 0
#define CREATE_SUSPENDED 1
#define STACK_SPARSE 0
#define STACK_COMMITTED 2
APIRET DosCreateThread(PTID ptid, PFNTHREAD pfn, ULONG param, ULONG flag, ULONG cbStack);

// Priorities. Idle class maps to SCHED_IDLE, time-critical to SCHED_FIFO at its
// top level where permitted (else the best the process may have), regular to
// SCHED_OTHER. Only PRTYS_THREAD with id 0 (the calling thread) is supported.
#define PRTYS_PROCESS 0
#define PRTYS_PROCESSTREE 1
#define PRTYS_THREAD 2
#define PRTYC_NOCHANGE 0
#define PRTYC_IDLETIME 1
#define PRTYC_REGULAR 2
#define PRTYC_TIMECRITICAL 3
#define PRTYC_FOREGROUNDSERVER 4
#define PRTYD_MINIMUM (-31)
#define PRTYD_MAXIMUM 31
APIRET DosSetPriority(ULONG scope, ULONG ulClass, LONG delta, ULONG PorTid);

// Processor affinity: bit n of the mask stands for processor n (up to 64).
typedef struct _MPAFFINITY {
  ULONG mask[2];
} MPAFFINITY, *PMPAFFINITY;
#define AFNTY_THREAD 0
#define AFNTY_SYSTEM 1
APIRET DosQueryThreadAffinity(ULONG scope, PMPAFFINITY pAffinity);
APIRET DosSetThreadAffinity(PMPAFFINITY pAffinity);

// The system's own accounting of the processors' time since boot, in its
// clock ticks. Entry n of the array stands for processor n.
typedef struct _PROCESSORTIMES {
  ULONGLONG total;  // all of it: busy, idle, waiting for I/O, stolen by a hypervisor
  ULONGLONG idle;   // idle or waiting for I/O
  ULONG state;      // PROCESSOR_...
} PROCESSORTIMES, *PPROCESSORTIMES;
#define PROCESSOR_OFFLINE 0  // not counted by the system now (offline, or no such processor)
#define PROCESSOR_ONLINE 1
#define PROCESSOR_UNREADABLE 2  // its times could not be read whole
// Fills `count` entries (processors 0 to count - 1); ERROR_NOT_READY, with
// every entry unreadable, when the accounting cannot be read at all.
APIRET DosQueryProcessorTimes(ULONG count, PPROCESSORTIMES times);

// Suspends every other thread of the program until the matching exit; threads
// started by the caller (and their descendants) keep running, so that a thread
// can measure with helpers of its own while everything else stands still.
APIRET DosEnterCritSec(void);
APIRET DosExitCritSec(void);

APIRET DosSleep(ULONG msec);
APIRET DosBeep(ULONG frequency, ULONG duration);

#define EXIT_THREAD 0
#define EXIT_PROCESS 1
void DosExit(ULONG action, ULONG result);

// System values.
#define QSV_MAX_PATH_LENGTH 1
#define QSV_MS_COUNT 14
#define QSV_NUMPROCESSORS 26
APIRET DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf);

// The longest path the system handles, with its terminating zero.
#define CCHMAXPATH 4096

// Path search: current directory first (SEARCH_CUR_DIRECTORY), then the
// directories of the named environment variable (SEARCH_ENVIRONMENT).
#define SEARCH_PATH 0
#define SEARCH_ENVIRONMENT 1
#define SEARCH_CUR_DIRECTORY 2
#define SEARCH_IGNORENETERRS 4
APIRET DosSearchPath(ULONG flag, PCSZ pszPathOrName, PCSZ pszFilename, PBYTE pBuf, ULONG cbBuf);

// Files: only the standard handles (0 input, 1 output, 2 error) and pipes.
typedef LHANDLE HFILE;
typedef HFILE* PHFILE;
APIRET DosRead(HFILE hFile, PVOID pBuffer, ULONG cbRead, PULONG pcbActual);
APIRET DosWrite(HFILE hFile, const void* pBuffer, ULONG cbWrite, PULONG pcbActual);
APIRET DosClose(HFILE hFile);

// Named pipes "\PIPE\name": one server per name on the machine, in message
// mode, talking only to processes of its own user: a server turns away a
// client of another user, and DosCallNPipe answers ERROR_ACCESS_DENIED for a
// server of another user. Names under "\PIPE\USER\" are each user's own:
// the same name of two users is two pipes. On Linux a pipe is an
// abstract unix socket, so its name is free again as soon as the process
// that made it is gone, however it ended. LODESTAT_PIPE_SCOPE, when set,
// gives the names a scope of their own (tests running side by side).
// DosCreateNPipe answers ERROR_PIPE_BUSY while the name is taken. With
// NP_NOWAIT, DosConnectNPipe answers ERROR_PIPE_NOT_CONNECTED when no
// client waits; a DosRead of the connected pipe waits for the client's
// message at most the msec given at creation.
typedef LHANDLE HPIPE;
typedef HPIPE* PHPIPE;
#define NP_ACCESS_DUPLEX 0x0002
#define NP_NOINHERIT 0x0080
#define NP_READMODE_MESSAGE 0x0100
#define NP_TYPE_MESSAGE 0x0400
#define NP_NOWAIT 0x8000
APIRET DosCreateNPipe(PCSZ pszName, PHPIPE pHpipe, ULONG openMode, ULONG pipeMode, ULONG cbOutbuf, ULONG cbInbuf,
                      ULONG msec);
APIRET DosConnectNPipe(HPIPE hpipe);
APIRET DosDisConnectNPipe(HPIPE hpipe);
// Opens the pipe, sends one message, waits at most msec for the answer,
// closes. ERROR_FILE_NOT_FOUND when no server has the name.
APIRET DosCallNPipe(PCSZ pszName, PVOID pInbuf, ULONG cbIn, PVOID pOutbuf, ULONG cbOut, PULONG pcbActual, ULONG msec);

// Drives: number 1 is A:. The map has bit 0 for A: up to bit 25 for Z:.
APIRET DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical);

#define FSIL_ALLOC 1
#define FSIL_VOLSER 2

#pragma pack(push, 4)
typedef struct _FSALLOCATE {
  ULONG idFileSystem;
  ULONG cSectorUnit;
  ULONG cUnit;
  ULONG cUnitAvail;
  USHORT cbSector;
} FSALLOCATE, *PFSALLOCATE;
#pragma pack(pop)

#pragma pack(push, 1)
typedef struct _VOLUMELABEL {
  BYTE cch;
  CHAR szVolLabel[12];
} VOLUMELABEL;
typedef struct _FSINFO {
  ULONG ulVSN;
  VOLUMELABEL vol;
} FSINFO, *PFSINFO;
#pragma pack(pop)

APIRET DosQueryFSInfo(ULONG disknum, ULONG infolevel, PVOID pBuf, ULONG cbBuf);

#define FSAIL_QUERYNAME 1
#define FSAIL_DEVNUMBER 2
#define FSAIL_DRVNUMBER 3
#define FSAT_CHARDEV 1
#define FSAT_PSEUDODEV 2
#define FSAT_LOCALDRV 3
#define FSAT_REMOTEDRV 4

#pragma pack(push, 1)
typedef struct _FSQBUFFER2 {
  USHORT iType;
  USHORT cbName;
  USHORT cbFSDName;
  USHORT cbFSAData;
  UCHAR szName[1];
  UCHAR szFSDName[1];
  UCHAR rgFSAData[1];
} FSQBUFFER2, *PFSQBUFFER2;
#pragma pack(pop)

APIRET DosQueryFSAttach(PCSZ pszDeviceName, ULONG ulOrdinal, ULONG ulFSAInfoLevel, PFSQBUFFER2 pfsqb,
                        PULONG pcbBuffLength);

// Linux: the directory a drive letter stands for and its file system type,
// as the mount table names them ("/home", "ext4"); touches no file system.
// ERROR_NOT_READY for a floppy drive without a medium; a text that does not
// fit is cut and ends with its zero.
APIRET DosQueryDriveMount(ULONG disknum, PSZ pszMountPoint, ULONG cbMountPoint, PSZ pszFsType, ULONG cbFsType);

// Linux: what the last allocation query of a drive (DosQueryFSInfo with
// FSIL_ALLOC) found, in bytes, as df counts it: the size, what is used, what
// an ordinary user may still write. Touches no file system; ERROR_NOT_READY
// while no such query has answered.
typedef struct _DRIVESPACE {
  ULONGLONG cbSize;
  ULONGLONG cbUsed;
  ULONGLONG cbAvailable;
} DRIVESPACE, *PDRIVESPACE;
APIRET DosQueryDriveSpace(ULONG disknum, PDRIVESPACE pSpace);

// Hard-error pop-ups do not exist on Linux; the switch is kept and remembered.
#define FERR_DISABLEHARDERR 0x0
#define FERR_ENABLEHARDERR 0x1
#define FERR_ENABLEEXCEPTION 0x0
#define FERR_DISABLEEXCEPTION 0x2
APIRET DosError(ULONG error);

#ifdef __cplusplus
}
#endif
