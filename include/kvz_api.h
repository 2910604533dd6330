/*
 * Module interface between the runtime's host interpreter and its plug-in
 * modules: registration records, the registrar, the runtime record, the
 * process table and its nodes, the system table and the window manager.
 *
 * This is a fixed 32-bit x86 contract: every pointer and int is 4 bytes,
 * records have fixed offsets, and every function is cdecl.  The
 * static_asserts at the end pin each size and offset.
 */
#ifndef KVZ_API_H
#define KVZ_API_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
/* Windows exports a DLL symbol only when told to; this puts the marked function in the module's
   export table, where a lookup by name can find it. */
#define KVZ_EXPORT __declspec(dllexport)
#elif defined(__GNUC__)
#define KVZ_EXPORT __attribute__((visibility("default")))
#else
#define KVZ_EXPORT
#endif

/* Result of a refused script call, whatever the result letter. */
#define KVZ_FAIL ((int)0x80000000)

/* Function record flag: the call may take long (loaders, savers, modes). */
#define KVZ_FN_SLOW 1

/* Hook ids. */
#define KVZ_HOOK_INIT    1
#define KVZ_HOOK_FRAME   2
#define KVZ_HOOK_UPDATE  3
#define KVZ_HOOK_RELEASE 4

/* ------------------------------------------------------------------ */
/* Registration records                                                */
/* ------------------------------------------------------------------ */

typedef struct __KVZIntConstant__ {
    const char *name;
    int32_t value;
} __KVZIntConstant__;

typedef struct __KVZFloatConstant__ {
    const char *name;
    float value;
} __KVZFloatConstant__;

/* The double follows the name directly: 12 bytes, 4-byte packing. */
#pragma pack(push, 4)
typedef struct __KVZDoubleConstant__ {
    const char *name;
    /* A compiler that aligns double to 8 bytes would otherwise put this at +8 and make the record
       16 bytes. With the packing, record i starts at 12 * i, so record 2 is at 24, and the value
       may lie at an address that is not a multiple of 8. */
    double value;
} __KVZDoubleConstant__;
#pragma pack(pop)

/* One C type serves script functions of every signature: no parameters are declared, since
   arguments are fetched through the runtime record's Pop functions. The compiler can't check a
   function against its signature text, so the two have to be kept in step by hand. */
typedef int (*KVZScriptFn)(void);
typedef void (*KVZHookFn)(void);

typedef struct __KVZFunction__ {
    const char *signature; /* "map_put(I,I,I,I,I)" */
    const char *result;    /* "I", "S", "T(type)" ... */
    int32_t flags;         /* 0 or KVZ_FN_SLOW */
    /* Several records may hold the same function; the tests compare these pointers to check which
       records share an implementation. */
    KVZScriptFn function;
} __KVZFunction__;

typedef struct __KVZHook__ {
    int32_t id;
    KVZHookFn function;
} __KVZHook__;

struct __KVZRuntime__;

/* The table of calls handed to a module's entry function. A slot is found by its offset, so
   inserting or reordering members would make already built modules call the wrong function; the
   ten pointers make up the 40 bytes checked below. */
typedef struct __KVZRegistrar__ {
    /* The Register calls receive a table as a bare pointer with no count, so its length has to be
       told from the records themselves. */
    void (*RegisterIntConstants)(const __KVZIntConstant__ *table);      /* +0  */
    void (*RegisterFloatConstants)(const __KVZFloatConstant__ *table);  /* +4  */
    void (*RegisterDoubleConstants)(const __KVZDoubleConstant__ *table);/* +8  */
    void (*DeclareTypes)(const char *text);                             /* +12 */
    void (*DeclareGlobals)(const char *text);                           /* +16 */
    void (*DeclareLocals)(const char *text);                            /* +20 */
    void (*RegisterFunctions)(const __KVZFunction__ *table);            /* +24 */
    void (*RegisterHooks)(const __KVZHook__ *table);                    /* +28 */
    void (*SetModulePriority)(int priority);                            /* +32 */
    /* The way from registration to the running host: the returned record leads on to the process
       table at +12 and the system table at +316, and through the latter to the window manager. */
    struct __KVZRuntime__ *(*GetRuntime)(void);                         /* +36 */
} __KVZRegistrar__;

typedef int (*KVZMainLibraryExportsFn)(__KVZRegistrar__ *registrar);

/* ------------------------------------------------------------------ */
/* Processes                                                           */
/* ------------------------------------------------------------------ */

/* The process record: stdmain's 27 ints, then the graphics locals. */
typedef struct __KVZProcess__ {
    /* structure `reserved` */
    int32_t process_id;       /* +0 */
    int32_t id_scan;          /* +4 */
    int32_t process_type;     /* +8 */
    int32_t type_scan;        /* +12 */
    /* Holds one of the KVZ_STATUS_ values. The declaration text below gives it the default 2,
       KVZ_STATUS_ALIVE. */
    int32_t status;           /* +16 */
    int32_t param_offset;     /* +20 */
    int32_t program_index;    /* +24 */
    int32_t stack_pointer;    /* +28 */
    int32_t is_executed;      /* +32 */
    int32_t is_painted;       /* +36 */
    /* Defaults to -1 in the declaration text; apart from status it is the only one of the first 27
       ints whose default is not 0. */
    int32_t m8_object;        /* +40 */
    int32_t old_ctype;        /* +44 */
    int32_t frame_percent;    /* +48 */
    int32_t box_x0;           /* +52 */
    int32_t box_y0;           /* +56 */
    int32_t box_x1;           /* +60 */
    int32_t box_y1;           /* +64 */
    int32_t f_count;          /* +68 */
    int32_t caller_id;        /* +72 */
    /* A __KVZProcessNode__ pointer stored as an int, which works because both are 4 bytes. It is
       the way back from record to node: the node's process member points to this record. */
    int32_t instance_pointer; /* +76: the process's node */
    int32_t father;           /* +80 */
    int32_t son;              /* +84 */
    int32_t bigbro;           /* +88 */
    int32_t smallbro;         /* +92 */
    int32_t priority;         /* +96 */
    int32_t ctype;            /* +100 */
    /* The last of the 27 ints declared by KVZ_RESERVED_LOCALS. The record and that text have to
       list the same fields in the same order, since 27 * 4 = 108 is where the graphics locals
       start; a field added to one alone would shift what scripts and modules read. */
    int32_t cnumber;          /* +104 */
    /* graphics locals */
    int32_t file;             /* +108 */
    int32_t graph;            /* +112 */
    int32_t xgraph;           /* +116: int pointer */
    int32_t x;                /* +120 */
    int32_t y;                /* +124 */
    int32_t z;                /* +128 */
    int32_t visible;          /* +132 */
    int32_t region;           /* +136 */
    int32_t resolution;       /* +140 */
    int32_t destination_file; /* +144 */
    int32_t destination_graph;/* +148 */
    int32_t tfmorder;         /* +152 */
    int32_t angle;            /* +156 */
    int32_t size;             /* +160 */
    int32_t size_x;           /* +164 */
    int32_t size_y;           /* +168 */
    int32_t shear_x;          /* +172 */
    int32_t shear_y;          /* +176 */
    int32_t flags;            /* +180 */
    int32_t alpha;            /* +184 */
    int32_t fxmode;           /* +188 */
    int32_t fxcolor;          /* +192 */
    int32_t fxintensity;      /* +196 */
} __KVZProcess__;

/* The declaration text of the record's first 27 ints (the structure
 * `reserved` and the family fields), with their defaults: the standard
 * library module declares them, and a host reserves them so when that
 * module is not loaded. */
#define KVZ_RESERVED_LOCALS \
    "struct reserved int process_id       = 0;int id_scan          = 0;int process_type     = 0;" \
    "int type_scan        = 0;int status           = 2;int param_offset     = 0;" \
    "int program_index    = 0;int stack_pointer    = 0;int is_executed      = 0;" \
    "int is_painted       = 0;int m8_object        = -1;int old_ctype        = 0;" \
    "int frame_percent    = 0;int box_x0           = 0;int box_y0           = 0;" \
    "int box_x1           = 0;int box_y1           = 0;int f_count          = 0;" \
    "int caller_id        = 0;int instance_pointer = 0;end int father   = 0;int son      = 0;" \
    "int bigbro   = 0;int smallbro = 0;int priority = 0;int ctype    = 0;int cnumber  = 0;"

/* Process status values. */
#define KVZ_STATUS_FREE     0
/* The statuses are consecutive numbers, so compare them with ==; testing them as bits goes wrong,
   as 3 (sleeping) contains both 1 (killed) and 2 (alive). */
#define KVZ_STATUS_KILLED   1
#define KVZ_STATUS_ALIVE    2
#define KVZ_STATUS_SLEEPING 3
#define KVZ_STATUS_FROZEN   4

/* Signal mask bits of a node. */
#define KVZ_SIGMASK_KILL   1
/* These are separate bits, unlike the status values, and combine with |: kill and sleep together
   give 1 | 4 = 5. */
#define KVZ_SIGMASK_WAKEUP 2
#define KVZ_SIGMASK_SLEEP  4
#define KVZ_SIGMASK_FREEZE 8
/* nodeFlags bit: status changes by signal go through CallFunctionObject. */
#define KVZ_NODE_SIGNAL_OBJECT 2

/* The host's list node of a process.
 *
 * Fixed by the interface, for every module: +8 `process` (the record),
 * +52 `nextOfType`, +60 `nextOfCtype` and +68 `nextProcess` (NULL ends
 * each chain).  Read nothing else of a node.
 *
 * Assumed, for the main module (stdmain) alone: `typeCode`, `signalMask`
 * and `nodeFlags` are fields the main module works with, named but not
 * placed by the interface; +0, +4 and +12 are where the stand-in host
 * keeps them.  Every other word (the `prev` links, `hostData`) is the
 * stand-in host's own.  A module that needs a process's type reads the
 * record's `process_type`, whose offset the interface fixes. */
typedef struct __KVZProcessNode__ {
    int32_t typeCode;                       /* +0:  assumed (main module) */
    int32_t signalMask;                     /* +4:  assumed (main module) */
    /* Chains link nodes, not records, so a walk goes through this member: start at FirstProcess(),
       use node->process, then step to node->nextProcess until it is NULL. */
    __KVZProcess__ *process;                /* +8:  interface */
    int32_t nodeFlags;                      /* +12: assumed (main module) */
    /* Eight words that take up +16 to +47; together with prevOfType they bring nextOfType to +52,
       so changing the count breaks the interface offsets after it. */
    int32_t hostData[8];                    /* +16 .. +47, host only */
    struct __KVZProcessNode__ *prevOfType;  /* +48: host only */
    struct __KVZProcessNode__ *nextOfType;  /* +52: interface */
    struct __KVZProcessNode__ *prevOfCtype; /* +56: host only */
    /* Continues the chain that FirstOfCtype starts, which is separate from the type chain: one
       node can be on both, with a different neighbour in each. */
    struct __KVZProcessNode__ *nextOfCtype; /* +60: interface */
    struct __KVZProcessNode__ *prevProcess; /* +64: host only */
    struct __KVZProcessNode__ *nextProcess; /* +68: interface */
} __KVZProcessNode__;

/* Lookup calls for processes. The First calls hand out nodes, whereas GetCallerProcess hands out
   the record itself, so its result has no next member to follow; its node is reached through
   instance_pointer. */
typedef struct __KVZProcesses__ {
    __KVZProcessNode__ *(*FirstOfType)(int type);   /* +0  */
    __KVZProcessNode__ *(*FirstOfCtype)(int ctype); /* +4  */
    __KVZProcessNode__ *(*FirstProcess)(void);      /* +8  */
    void *reserved12;                               /* +12 */
    void *reserved16;                               /* +16 */
    int (*GetProcessCount)(void);                   /* +20 */
    __KVZProcess__ *(*GetCallerProcess)(void);      /* +24 */
    int (*IsProcess)(int id);                       /* +28 */
} __KVZProcesses__;

/* The six-int record handed by value to CallFunctionObject. */
typedef struct __KVZFunctionObject__ {
    /* Passed by value, the six ints are copied to the stack as 24 bytes. With cdecl,
       CallFunctionObject thus receives 4 + 24 + 3 * 4 = 40 bytes of arguments; passing a pointer
       instead would shift a, b and c for the callee. */
    int32_t w[6];
} __KVZFunctionObject__;

/* ------------------------------------------------------------------ */
/* Window manager and system table                                     */
/* ------------------------------------------------------------------ */

/* The Windows host's table has two more slots in front: there every
 * offset below is 8 larger (KVZ_WM_BASE). */
#if defined(_WIN32)
#define KVZ_WM_BASE 8
#else
/* The checks at the end add this base to each offset; callers name the members and get the right
   offset from the compiler. WindowSetTitle is at 0 + 100 here and at 8 + 100 = 108 on Windows. */
#define KVZ_WM_BASE 0
#endif

typedef struct __KVZWindowManager__ {
#if defined(_WIN32)
    /* Two 4-byte pointers, the 8 of KVZ_WM_BASE. The offset comments below count from after them. */
    void *windowsReserved[2];                  /* the Windows host's own */
#endif
    void *(*GetInstanceHandle)(void);          /* +0  */
    void *(*GetWindowHandle)(void);            /* +4  */
    void *reserved8;                           /* +8  */
    void (*WindowRefresh)(void);               /* +12 */
    void *reserved16;                          /* +16 */
    int (*ResetInputState)(void);              /* +20 */
    void *reserved24;                          /* +24 */
    void (*ShowMessage)(const char *text, const char *caption); /* +28 */
    void *reserved32;                          /* +32 */
    void *reserved36;                          /* +36 */
    void *reserved40;                          /* +40 */
    int (*WindowClose)(void);                  /* +44 */
    /* Returns its two results through the pointers, so the caller passes the addresses of two
       ints; WindowGetSize and DesktopGetSize work the same way. */
    void (*WindowGetPos)(int *x, int *y);      /* +48 */
    void (*WindowGetSize)(int *w, int *h);     /* +52 */
    int (*WindowHide)(void);                   /* +56 */
    int (*WindowHideFrame)(void);              /* +60 */
    int (*WindowIsFrameless)(void);            /* +64 */
    int (*WindowIsMinimized)(void);            /* +68 */
    int (*WindowIsVisible)(void);              /* +72 */
    int (*WindowMinimize)(void);               /* +76 */
    int (*WindowSetVisible)(int visible);      /* +80 */
    int (*WindowMove)(int x, int y);           /* +84 */
    int (*WindowRestore)(void);                /* +88 */
    int (*WindowShow)(void);                   /* +92 */
    int (*WindowShowFrame)(void);              /* +96 */
    int (*WindowSetTitle)(const char *title);  /* +100 */
    void (*DesktopGetSize)(int *w, int *h);    /* +104 */
} __KVZWindowManager__;

/* Host file modes of FileOpen. */
#define KVZ_FILE_READ          1
/* The modes are numbers, not flags: 1 | 2 gives 3, which is append, not read and write. They run
   in three groups of read, write and append: the update modes are 3 higher and the Z modes 6
   higher, so read is 1, 4 and 7. */
#define KVZ_FILE_WRITE         2
#define KVZ_FILE_APPEND        3
#define KVZ_FILE_READ_UPDATE   4
#define KVZ_FILE_WRITE_UPDATE  5
#define KVZ_FILE_APPEND_UPDATE 6
#define KVZ_FILE_ZREAD         7
#define KVZ_FILE_ZWRITE        8
#define KVZ_FILE_ZAPPEND       9

/* The host's file record: the modules read its first, third and fourth
 * words (see the system table's FileOpen). */
typedef struct __KVZFile__ {
    int32_t unbuffered;  /* +0: zero: the unfilled part of a read buffer is cleared */
    int32_t hostMode;    /* +4  */
    int32_t textFlag;    /* +8: passed back as the text flag of reads and writes */
    void *osHandle;      /* +12: the operating system's handle (FILE *) */
} __KVZFile__;

typedef struct __KVZDeviceSystem__ {
    int32_t desktopWidth;                      /* +0   */
    int32_t desktopHeight;                     /* +4   */
    int32_t desktopBpp;                        /* +8   */
    /* A pointer to a single byte held elsewhere: read *fullScreen, as the pointer itself says
       nothing about the mode. skipDraw is read the same way. */
    uint8_t *fullScreen;                       /* +12  */
    int32_t fpsSetting;                        /* +16  */
    int32_t reserved20;                        /* +20  */
    /* Points to the int, whereas fpsSetting holds its value in the record; mixing the two up gives
       an address in place of a rate. */
    int32_t *currentFps;                       /* +24  */
    uint8_t *skipDraw;                         /* +28  */
    /* Stored in the record itself, not behind a pointer: 259 characters and the terminator. Its
       size sets what follows, 32 + 260 = 292 for windowManager, so the array can't be resized. */
    char exitMessage[260];                     /* +32 .. +291 */
    struct __KVZWindowManager__ *windowManager;/* +292 */
    void *reserved296;                         /* +296 */
    void *reserved300;                         /* +300 */
    int (*DataCompress)(void *dst, int *dstLen, const void *src, int srcLen);   /* +304 */
    int (*DataUncompress)(void *dst, int *dstLen, const void *src, int srcLen); /* +308 */
    /* The destination comes first and the parts after it; PathSplit has the source first and
       writes the parts. No buffer size is passed in either, so the caller has to provide enough
       room. */
    void (*PathMake)(char *path, const char *drive, const char *dir, const char *name, const char *ext); /* +312 */
    void (*PathSplit)(const char *path, char *drive, char *dir, char *name, char *ext);                  /* +316 */
    const char *(*FileFind)(const char *name, int mode);                  /* +320 */
    int (*FileCheckName)(const char *name, const char *ext);              /* +324 */
    void (*PrepareSoundFile)(void *record);                               /* +328 */
    /* mode is one of the KVZ_FILE_ numbers. The returned record is what the other File calls take
       as f, and it is handed to FileClose at the end. */
    __KVZFile__ *(*FileOpen)(const char *name, int mode, int binary, const char *key); /* +332 */
    /* Takes buffer, size and count in the order of fread, then the text flag, which comes from the
       record's textFlag, and the record last. */
    int (*FileRead)(void *buffer, int size, int count, int flag, __KVZFile__ *f);        /* +336 */
    int (*FileWrite)(const void *buffer, int size, int count, int flag, __KVZFile__ *f); /* +340 */
    int (*FileGetChar)(__KVZFile__ *f);                                   /* +344 */
    int (*FileGetLine)(char *buffer, int length, int flag, __KVZFile__ *f); /* +348 */
    int (*FilePutChar)(int c, __KVZFile__ *f);                            /* +352 */
    int (*FilePutText)(const char *text, int flag, __KVZFile__ *f);       /* +356 */
    /* Has the same type as FileRead, so using one slot for the other compiles without a warning;
       only the name and the offset tell them apart. */
    int (*FileReadOp)(void *buffer, int size, int count, int flag, __KVZFile__ *f); /* +360 */
    /* Here the record comes first, as in fseek, while the reading and writing calls take it last. */
    int (*FileSeek)(__KVZFile__ *f, int offset, int whence);              /* +364 */
    int (*FileTell)(__KVZFile__ *f);                                      /* +368 */
    int (*FileEof)(__KVZFile__ *f);                                       /* +372 */
    int (*FileClose)(__KVZFile__ *f);                                     /* +376 */
    __KVZFile__ *(*GetFileHandle)(int handle);                            /* +380 */
    void *(*GetFileRealHandle)(int handle);                               /* +384 */
    int (*EnableKeyShortcut)(int key);                                    /* +388 */
    int (*DisableKeyShortcut)(int key);                                   /* +392 */
    void (*HideSystemMouse)(void);                                        /* +396 */
    void (*ShowSystemMouse)(void);                                        /* +400 */
    int (*IsSystemMouseShown)(void);                                      /* +404 */
    int (*IsSystemMouseVisible)(void);                                    /* +408 */
    void (*SetFps)(int fps, int skip);                                    /* +412 */
    void (*RequestExit)(int code);                                        /* +416 */
} __KVZDeviceSystem__;

/* ------------------------------------------------------------------ */
/* The runtime record                                                  */
/* ------------------------------------------------------------------ */

typedef struct __KVZRuntime__ {
    /* A byte pointer, so an offset added to it counts bytes, not ints: int number 3 is at
       globalData + 12. */
    uint8_t *globalData;                       /* +0   */
    int32_t *errorsIgnored;                    /* +4   */
    /* Also a pointer: the count is read as *numErrorsIgnored, so a change made by the host is seen
       at the next read. */
    int32_t *numErrorsIgnored;                 /* +8   */
    __KVZProcesses__ *processTable;            /* +12  */
    const char *(*GetProgramName)(void);       /* +16  */
    int (*GetSizeUnit)(void);                  /* +20  */
    /* Members named slot carry their byte offset in the name. They hold the place of 4-byte
       entries this interface doesn't describe, so removing one would move the calls that follow. */
    void *slot24;                              /* +24  */
    void (*UnpopArgs)(int n);                  /* +28  */
    void (*DiscardArgs)(int n);                /* +32  */
    int (*GetArgCount)(void);                  /* +36  */
    void *slot40, *slot44, *slot48, *slot52;   /* +40 .. +52 */
    /* The Pop calls differ in return type, and the type matters to the machine code: 32-bit cdecl
       returns ints and pointers in eax but float and double in the x87 register st(0). Calling
       through the wrong slot type reads a register that wasn't set. */
    int (*PopInt)(void);                       /* +56  */
    uint32_t (*PopDword)(void);                /* +60  */
    float (*PopFloat)(void);                   /* +64  */
    double (*PopDouble)(void);                 /* +68  */
    const char *(*PopString)(void);            /* +72  */
    void *(*PopStruct)(void);                  /* +76  */
    void *slot80;                              /* +80  */
    int8_t *(*PopSBytePtr)(void);              /* +84  */
    uint8_t *(*PopBytePtr)(void);              /* +88  */
    int16_t *(*PopShortPtr)(void);             /* +92  */
    uint16_t *(*PopWordPtr)(void);             /* +96  */
    int32_t *(*PopIntPtr)(void);               /* +100 */
    uint32_t *(*PopDwordPtr)(void);            /* +104 */
    float *(*PopFloatPtr)(void);               /* +108 */
    double *(*PopDoublePtr)(void);             /* +112 */
    void *(*PopStructPtr)(void);               /* +116 */
    void *slot120, *slot124, *slot128, *slot132, *slot136, *slot140; /* +120 .. +140 */
    int (*PeekArg)(void);                      /* +144 */
    /* Fifteen pointers, written as an array: 148 + 15 * 4 = 208, where the Push calls begin. */
    void *slot148[15];                         /* +148 .. +204 */
    void (*PushInt)(int value);                /* +208 */
    void (*PushFloat)(float value);            /* +212 */
    void (*PushDouble)(double value);          /* +216 */
    void (*PushString)(const char *text);      /* +220 */
    void (*PushStruct)(const void *data, int size); /* +224 */
    int (*PeekResult)(void);                   /* +228 */
    void *slot232, *slot236, *slot240;         /* +232 .. +240 */
    int (*IsNullString)(const char *text);     /* +244 */
    int (*GetStringCapacity)(const char *text);/* +248 */
    int (*IsStringVar)(const char *text);      /* +252 */
    /* Returns a writable char *, unlike the const text of PopString. CommitStringBuffer takes no
       argument, so the host itself keeps track of which buffer is meant. */
    char *(*GetStringBuffer)(void);            /* +256 */
    int (*IsTempString)(const char *text);     /* +260 */
    void (*CommitStringBuffer)(void);          /* +264 */
    void (*CallFunctionObject)(__KVZProcess__ *process, __KVZFunctionObject__ object, int a, int b, int c); /* +268 */
    void (*CallHooks)(int id);                 /* +272 */
    /* The value is a 32-bit word (an int, or a text when isText is 1);
     * the tween module's interpolation functions pass a double there. */
    void (*RuntimeError)(int code, const char *name, int isText, int argument, ...); /* +276 */
    void *slot280;                             /* +280 */
    void (*FatalError)(int level, const char *text); /* +284 */
    int (*FindVariable)(int scope, const char *name); /* +288 */
    void *slot292, *slot296, *slot300;         /* +292 .. +300 */
    const char *(*GetWorkingPath)(void);       /* +304 */
    void (*ExitProgram)(int code);             /* +308 */
    __KVZProcessNode__ *(*DeleteProcess)(__KVZProcess__ *process, int how); /* +312 */
    __KVZDeviceSystem__ *deviceSystem;         /* +316 */
    /* Untyped, as the tables of the graphics, input and sound modules are not defined by this
       header; a user casts the pointer to that module's table type. */
    void *device2D;                            /* +320: graphics module's table */
    void *deviceInput;                         /* +324: input module's table */
    void *deviceSound;                         /* +328: sound module's table */
} __KVZRuntime__;

/* Number of 4-byte slots in the runtime record. */
#define KVZ_RUNTIME_SLOTS (sizeof(__KVZRuntime__) / 4)

#ifdef __cplusplus
} /* extern "C" */
#endif

/* ------------------------------------------------------------------ */
/* Layout checks                                                       */
/* ------------------------------------------------------------------ */
#ifdef __cplusplus
#define KVZ_STATIC_ASSERT static_assert
#else
/* C11 spells the keyword this way; the macro lets the same checks compile in C and C++. */
#define KVZ_STATIC_ASSERT _Static_assert
#endif

/* The offsets below rest on this: with 8-byte pointers GetRuntime would be at 72, not 36, and a
   64-bit build would fail many checks at once. This message names the cause. */
KVZ_STATIC_ASSERT(sizeof(void *) == 4, "the module interface is a 32-bit contract");
KVZ_STATIC_ASSERT(sizeof(int) == 4, "int is 4 bytes");
KVZ_STATIC_ASSERT(sizeof(__KVZIntConstant__) == 8, "int constant record");
KVZ_STATIC_ASSERT(sizeof(__KVZFloatConstant__) == 8, "float constant record");
KVZ_STATIC_ASSERT(sizeof(__KVZDoubleConstant__) == 12, "double constant record");
KVZ_STATIC_ASSERT(offsetof(__KVZDoubleConstant__, value) == 4, "double follows the name");
KVZ_STATIC_ASSERT(sizeof(__KVZFunction__) == 16, "function record");
KVZ_STATIC_ASSERT(offsetof(__KVZFunction__, flags) == 8, "function flags");
KVZ_STATIC_ASSERT(offsetof(__KVZFunction__, function) == 12, "function pointer");
KVZ_STATIC_ASSERT(sizeof(__KVZHook__) == 8, "hook record");
KVZ_STATIC_ASSERT(sizeof(__KVZRegistrar__) == 40, "registrar");
KVZ_STATIC_ASSERT(offsetof(__KVZRegistrar__, DeclareTypes) == 12, "registrar +12");
KVZ_STATIC_ASSERT(offsetof(__KVZRegistrar__, SetModulePriority) == 32, "registrar +32");
KVZ_STATIC_ASSERT(offsetof(__KVZRegistrar__, GetRuntime) == 36, "registrar +36");

/* The checks turn a moved member into a compile error here, not a wrong call at run time. When
   several fail, the first failing line shows where the record starts to differ. */
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, globalData) == 0, "runtime +0");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, errorsIgnored) == 4, "runtime +4");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, numErrorsIgnored) == 8, "runtime +8");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, processTable) == 12, "runtime +12");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, GetProgramName) == 16, "runtime +16");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, GetSizeUnit) == 20, "runtime +20");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, UnpopArgs) == 28, "runtime +28");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, DiscardArgs) == 32, "runtime +32");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, GetArgCount) == 36, "runtime +36");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, PopInt) == 56, "runtime +56");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, PopDword) == 60, "runtime +60");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, PopFloat) == 64, "runtime +64");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, PopDouble) == 68, "runtime +68");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, PopString) == 72, "runtime +72");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, PopStruct) == 76, "runtime +76");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, PopSBytePtr) == 84, "runtime +84");
/* With PopSBytePtr at 84 this leaves 100 - 84 = 16 bytes, so exactly four pointers from
   PopSBytePtr to PopWordPtr; their order among themselves rests on the declaration. */
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, PopIntPtr) == 100, "runtime +100");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, PopStructPtr) == 116, "runtime +116");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, PeekArg) == 144, "runtime +144");
/* Fails if slot148 has any length but 15. */
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, PushInt) == 208, "runtime +208");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, PushFloat) == 212, "runtime +212");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, PushDouble) == 216, "runtime +216");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, PushString) == 220, "runtime +220");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, PushStruct) == 224, "runtime +224");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, PeekResult) == 228, "runtime +228");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, IsNullString) == 244, "runtime +244");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, GetStringCapacity) == 248, "runtime +248");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, IsStringVar) == 252, "runtime +252");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, GetStringBuffer) == 256, "runtime +256");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, IsTempString) == 260, "runtime +260");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, CommitStringBuffer) == 264, "runtime +264");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, CallFunctionObject) == 268, "runtime +268");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, CallHooks) == 272, "runtime +272");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, RuntimeError) == 276, "runtime +276");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, FatalError) == 284, "runtime +284");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, FindVariable) == 288, "runtime +288");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, GetWorkingPath) == 304, "runtime +304");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, ExitProgram) == 308, "runtime +308");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, DeleteProcess) == 312, "runtime +312");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, deviceSystem) == 316, "runtime +316");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, device2D) == 320, "runtime +320");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, deviceInput) == 324, "runtime +324");
KVZ_STATIC_ASSERT(offsetof(__KVZRuntime__, deviceSound) == 328, "runtime +328");
/* 332 / 4 = 83 slots, the value of KVZ_RUNTIME_SLOTS. The size check also catches a member added
   after deviceSound, which no offset check would. */
KVZ_STATIC_ASSERT(sizeof(__KVZRuntime__) == 332, "runtime size");

KVZ_STATIC_ASSERT(sizeof(__KVZFunctionObject__) == 24, "function object");
KVZ_STATIC_ASSERT(offsetof(__KVZProcesses__, FirstOfType) == 0, "processes +0");
KVZ_STATIC_ASSERT(offsetof(__KVZProcesses__, FirstOfCtype) == 4, "processes +4");
KVZ_STATIC_ASSERT(offsetof(__KVZProcesses__, FirstProcess) == 8, "processes +8");
KVZ_STATIC_ASSERT(offsetof(__KVZProcesses__, GetProcessCount) == 20, "processes +20");
KVZ_STATIC_ASSERT(offsetof(__KVZProcesses__, GetCallerProcess) == 24, "processes +24");
KVZ_STATIC_ASSERT(offsetof(__KVZProcesses__, IsProcess) == 28, "processes +28");
KVZ_STATIC_ASSERT(offsetof(__KVZProcessNode__, process) == 8, "node +8");
/* Confirms the words between: 16 + 8 * 4 for hostData and 4 for prevOfType give 52. */
KVZ_STATIC_ASSERT(offsetof(__KVZProcessNode__, nextOfType) == 52, "node +52");
KVZ_STATIC_ASSERT(offsetof(__KVZProcessNode__, nextOfCtype) == 60, "node +60");
KVZ_STATIC_ASSERT(offsetof(__KVZProcessNode__, nextProcess) == 68, "node +68");

KVZ_STATIC_ASSERT(offsetof(__KVZProcess__, status) == 16, "process +16");
KVZ_STATIC_ASSERT(offsetof(__KVZProcess__, box_x0) == 52, "process +52");
KVZ_STATIC_ASSERT(offsetof(__KVZProcess__, f_count) == 68, "process +68");
KVZ_STATIC_ASSERT(offsetof(__KVZProcess__, instance_pointer) == 76, "process +76");
KVZ_STATIC_ASSERT(offsetof(__KVZProcess__, father) == 80, "process +80");
KVZ_STATIC_ASSERT(offsetof(__KVZProcess__, cnumber) == 104, "process +104");
/* Fails when an int is added to or removed from the fields that KVZ_RESERVED_LOCALS declares. */
KVZ_STATIC_ASSERT(offsetof(__KVZProcess__, file) == 108, "process +108");
KVZ_STATIC_ASSERT(offsetof(__KVZProcess__, x) == 120, "process +120");
KVZ_STATIC_ASSERT(offsetof(__KVZProcess__, region) == 136, "process +136");
KVZ_STATIC_ASSERT(offsetof(__KVZProcess__, tfmorder) == 152, "process +152");
KVZ_STATIC_ASSERT(offsetof(__KVZProcess__, angle) == 156, "process +156");
KVZ_STATIC_ASSERT(offsetof(__KVZProcess__, flags) == 180, "process +180");
KVZ_STATIC_ASSERT(offsetof(__KVZProcess__, fxintensity) == 196, "process +196");
/* 50 ints of 4 bytes: 27 reserved and family fields and 23 graphics locals. */
KVZ_STATIC_ASSERT(sizeof(__KVZProcess__) == 200, "process record with the graphics locals");

KVZ_STATIC_ASSERT(offsetof(__KVZDeviceSystem__, fullScreen) == 12, "system +12");
KVZ_STATIC_ASSERT(offsetof(__KVZDeviceSystem__, fpsSetting) == 16, "system +16");
KVZ_STATIC_ASSERT(offsetof(__KVZDeviceSystem__, currentFps) == 24, "system +24");
KVZ_STATIC_ASSERT(offsetof(__KVZDeviceSystem__, skipDraw) == 28, "system +28");
KVZ_STATIC_ASSERT(offsetof(__KVZDeviceSystem__, exitMessage) == 32, "system +32");
/* Guards the length of exitMessage and the lack of padding after it: 260 is a multiple of 4, so
   the pointer follows at once. */
KVZ_STATIC_ASSERT(offsetof(__KVZDeviceSystem__, windowManager) == 292, "system +292");
KVZ_STATIC_ASSERT(offsetof(__KVZDeviceSystem__, DataCompress) == 304, "system +304");
KVZ_STATIC_ASSERT(offsetof(__KVZDeviceSystem__, FileFind) == 320, "system +320");
KVZ_STATIC_ASSERT(offsetof(__KVZDeviceSystem__, FileOpen) == 332, "system +332");
KVZ_STATIC_ASSERT(offsetof(__KVZDeviceSystem__, FileReadOp) == 360, "system +360");
KVZ_STATIC_ASSERT(offsetof(__KVZDeviceSystem__, FileSeek) == 364, "system +364");
KVZ_STATIC_ASSERT(offsetof(__KVZDeviceSystem__, FileClose) == 376, "system +376");
KVZ_STATIC_ASSERT(offsetof(__KVZDeviceSystem__, GetFileHandle) == 380, "system +380");
KVZ_STATIC_ASSERT(offsetof(__KVZDeviceSystem__, EnableKeyShortcut) == 388, "system +388");
KVZ_STATIC_ASSERT(offsetof(__KVZDeviceSystem__, HideSystemMouse) == 396, "system +396");
KVZ_STATIC_ASSERT(offsetof(__KVZDeviceSystem__, SetFps) == 412, "system +412");
KVZ_STATIC_ASSERT(offsetof(__KVZDeviceSystem__, RequestExit) == 416, "system +416");
KVZ_STATIC_ASSERT(sizeof(__KVZFile__) == 16, "host file record");

/* With KVZ_WM_BASE one line covers both layouts: 0 + 4 = 4, or 8 + 4 = 12 on Windows, where
   windowsReserved comes first. */
KVZ_STATIC_ASSERT(offsetof(__KVZWindowManager__, GetWindowHandle) == KVZ_WM_BASE + 4, "wm +4");
KVZ_STATIC_ASSERT(offsetof(__KVZWindowManager__, WindowRefresh) == KVZ_WM_BASE + 12, "wm +12");
KVZ_STATIC_ASSERT(offsetof(__KVZWindowManager__, ResetInputState) == KVZ_WM_BASE + 20, "wm +20");
KVZ_STATIC_ASSERT(offsetof(__KVZWindowManager__, ShowMessage) == KVZ_WM_BASE + 28, "wm +28");
KVZ_STATIC_ASSERT(offsetof(__KVZWindowManager__, WindowClose) == KVZ_WM_BASE + 44, "wm +44");
KVZ_STATIC_ASSERT(offsetof(__KVZWindowManager__, WindowSetVisible) == KVZ_WM_BASE + 80, "wm +80");
KVZ_STATIC_ASSERT(offsetof(__KVZWindowManager__, WindowSetTitle) == KVZ_WM_BASE + 100, "wm +100");
/* The last slot, number 27 of the described table: 26 * 4 = 104 bytes come before it, or 112 on
   Windows. */
KVZ_STATIC_ASSERT(offsetof(__KVZWindowManager__, DesktopGetSize) == KVZ_WM_BASE + 104, "wm +104");

#endif /* KVZ_API_H */
