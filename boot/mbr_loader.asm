; MBR loader: sector 1 of the boot disk.
;
; The BIOS starts it at 0000:7C00. It moves itself to 0000:0600, reads sectors
; 2 to 17 of the first track to 0000:0800 and starts the boot menu there when
; the first word is the installed signature. Otherwise it shows a German
; message, waits for a key and boots the partition recorded in the last-boot
; slot (partition slot 2), where the menu records every choice.
;
; Exits:
;   menu:        jmp 0000:0800, DS = ES = SS = 0, SP = 7C00h, DX = 0080h
;   last choice: jmp 0000:7C00, DL/DH/CL/CH = slot bytes 0..3, SI = 07CEh
;   no disk:     INT 18h (and a halt should the BIOS ever return)
;
; Only 8086 instructions: this runs on whatever PC it is installed on.

cpu 8086
%include "layout.inc"

org RelocatedMbr

; ---------------------------------------------------------------------------
; Up to the far jump this runs at 0000:7C00 although it is assembled for
; 0000:0600, so it touches no label of the image except the jump target.
; ---------------------------------------------------------------------------
Start:
        cli                         ; no interrupt may see SS changed and SP not yet
        xor ax, ax
        mov ss, ax
        mov sp, StackTop
        sti
        mov ds, ax
        mov es, ax
        cld
        mov si, sp                  ; SP = 7C00h is also where the BIOS loaded this sector
        mov di, RelocatedMbr
        mov cx, SectorSize / 2
        rep movsw
        jmp 0x0000:Relocated

%if ($ - $$) <> LoaderRelocatedEntry
  %error the relocated part must start at offset LoaderRelocatedEntry
%endif

; ---------------------------------------------------------------------------
; Relocated: runs at 0000:061D from here on; loads the menu program.
; In:  DS = ES = SS = 0, SP = 7C00h, this sector at 0000:0600.
; Out: jumps to CheckMenu after a successful read (DI pushed), or falls
;      through to Fallback after five failed reads.
; ---------------------------------------------------------------------------
Relocated:
        mov di, DiskAttempts        ; DI counts the attempts left
.readMenu:
        ; INT 13h AH=02h: read AL sectors from drive DL, head DH, cylinder CH,
        ; sector CL to ES:BX; CF set on error, AH = status; other registers
        ; kept. All four are loaded anew because a failed call may leave any
        ; of them changed.
        mov ax, 0x0200 | 16         ; sectors 2 to 17: the rest of a 17-sector track
        mov bx, MenuLoadAddress
        mov cx, 0x0002              ; cylinder 0, sector 2
        mov dx, BootDrive           ; head 0, drive 80h
        push di                     ; the counter survives both calls whatever the BIOS does
        int 0x13
        jnc CheckMenu               ; with DI still on the stack
        ; INT 13h AH=00h: reset the disk system of drive DL, the drive the read
        ; was given. Every failure, the fifth included, gets its reset.
        xor ah, ah
        int 0x13
        pop di
        dec di
        jnz .readMenu
        ; five failures: fall through to the message

; ---------------------------------------------------------------------------
; Fallback: the menu is missing or unreadable. Say so, wait for a key, boot
; the last choice. The text continues wherever the BIOS left the cursor.
; In:  DS = ES = SS = 0, SP = 7C00h, this sector at 0000:0600.
; Out: does not return: the boot sector of the last-boot slot, or INT 18h.
; ---------------------------------------------------------------------------
Fallback:
        mov si, Message
.nextChar:
        lodsb
        test al, al
        jz .waitKey
        ; INT 10h AH=0Eh: teletype AL on page BH in colour BL (graphics modes
        ; only); advances the cursor. SI is kept by the BIOS.
        mov ah, 0x0E
        mov bx, 0x0007
        int 0x10
        jmp .nextChar

.waitKey:
        ; INT 16h AH=00h: wait for a key, AX = scan code and character. Any key.
        xor ah, ah
        int 0x16

        ; SI keeps 07CEh from here to the jump: INT 13h leaves SI alone, so
        ; DS:SI names the slot when the boot sector starts.
        mov si, LastBootSlot
        mov dx, [si + EntryBootFlag]                ; DL = boot flag used as the drive, DH = start head
        mov cx, [si + EntryStartSector]            ; CL = sector and cylinder bits 8-9, CH = cylinder bits 0-7
        mov di, DiskAttempts
.readBootSector:
        ; INT 13h AH=02h as above, one sector to 0000:7C00. CX and DX stay as
        ; taken from the slot; AX and BX may come back changed and are reloaded.
        mov ax, 0x0201
        mov bx, BiosLoadAddress
        push di
        int 0x13
        jnc .boot
        xor ah, ah                  ; INT 13h AH=00h: reset drive DL
        int 0x13
        pop di
        dec di
        jnz .readBootSector
        ; INT 18h: the BIOS's way out of a boot that failed.
        int 0x18
.halt:
        ; A BIOS that returns from INT 18h must not run into the message
        ; bytes; an interrupt that wakes the HLT lands back in it.
        hlt
        jmp .halt

.boot:
        pop di                      ; the boot sector gets SP = 7C00h
        jmp 0x0000:BiosLoadAddress

; ---------------------------------------------------------------------------
; CheckMenu: the 16 sectors are in; start them if they are the menu program.
; In:  DI of the read still on the stack; DX = 0080h as loaded for the read,
;      which a successful INT 13h read leaves as it was.
; Out: does not return: the menu at 0000:0800, or Fallback.
; ---------------------------------------------------------------------------
CheckMenu:
        pop di
        cmp word [MenuLoadAddress], MenuSignatureWord
        jne Fallback
        jmp 0x0000:MenuLoadAddress

pad_to LoaderMessageOffset, loader code
Message:
        db "Boot-Manager kann nicht geladen werden!", 0x0D, 0x0A
        db "Boote nach Tastendruck letzte Auswahl!", 0
%if ($ - $$) <> LoaderMessageEnd
  %error the message must end at LoaderMessageEnd
%endif

pad_to LoaderAreaSize, loader message
; The boot entry table and the partition table are filled in by an
; installation; in the image only the last-boot slot carries a boot flag.
times PartitionTableOffset - LoaderAreaSize db 0
pad_to LastBootSlotOffset, boot entry table
        db 0x80
pad_to SignatureOffset, partition table
        db 0x55, 0xAA
%if ($ - $$) <> SectorSize
  %error the loader image must be exactly one sector
%endif
