; Partition probe: a boot sector for test and demo partitions.
;
; Started at 0000:7C00 like any boot sector, it shows which partition was
; booted and what it was handed, on fixed rows that tests read from video
; memory:
;   row 20: "PROBE " and the name field (up to 32 characters, 0x00 ends it)
;   row 21: "DX=.... CX=.... SI=.... DS=.... ES=.... SS=.... SP=...." at entry
;   row 22: "DS:SI=" and the 16 bytes at DS:SI at entry, in hex
; then halts. The screen is not cleared, so a message printed before the
; boot stays visible above.
;
; Bytes 3 to 59h are left free for a BIOS parameter block, the name field
; lies at 180h (see boot/partition_probe.h), and 1BEh to 1FDh stay zero so
; that the sector may also carry a partition table.

cpu 8086
%include "layout.inc"

ProbeBpbEnd        equ 0x05A   ; one past the largest (FAT32) parameter block
ProbeNameOffset    equ 0x180
ProbeNameLength    equ 32
ProbeFirstRow      equ 20

org BiosLoadAddress

Start:
        jmp short Probe
        nop
pad_to ProbeBpbEnd, jump

Probe:
        ; Keep what the caller handed over before anything changes it; CS is
        ; 0 for every caller this probe is meant for.
        mov [cs:savedSp], sp
        mov [cs:savedDx], dx
        mov [cs:savedCx], cx
        mov [cs:savedSi], si
        mov [cs:savedDs], ds
        mov [cs:savedEs], es
        mov [cs:savedSs], ss
        xor ax, ax
        mov es, ax
        mov di, handedBytes
        mov cx, 8
        cld
        rep movsw                   ; the 16 bytes at the caller's DS:SI
        mov ds, ax
        mov ss, ax
        mov sp, StackTop

        mov dh, ProbeFirstRow
        call SetRow
        mov si, textProbe
        call PutText
        mov si, Start + ProbeNameOffset
        mov cx, ProbeNameLength
.nameChar:
        lodsb
        test al, al
        jz .registers
        push cx
        call PutChar
        pop cx
        loop .nameChar

.registers:
        mov dh, ProbeFirstRow + 1
        call SetRow
        mov si, registerNames
        mov di, savedDx
.nextRegister:
        call PutText                ; "DX=" ... ; an empty name ends the list
        cmp byte [si], 0
        je .bytes
        mov ax, [di]
        call PutHexWord
        inc di
        inc di
        jmp .nextRegister

.bytes:
        mov ax, [di]                ; the last register, SP
        call PutHexWord
        mov dh, ProbeFirstRow + 2
        call SetRow
        mov si, textBytes
        call PutText
        mov si, handedBytes
        mov dx, 16
.nextByte:
        lodsb
        call PutHexByte
        mov al, ' '
        call PutChar
        dec dx
        jnz .nextByte

.halt:
        sti                         ; keep the machine responsive while it idles
        hlt
        jmp .halt

%include "hex_print.inc"

textProbe:     db "PROBE ", 0
textBytes:     db "DS:SI=", 0
; One name per saved word, in the order of the words below; the name before
; the last word is followed by an empty string.
registerNames: db "DX=", 0, " CX=", 0, " SI=", 0, " DS=", 0, " ES=", 0, " SS=", 0, " SP=", 0, 0
savedDx:       dw 0
savedCx:       dw 0
savedSi:       dw 0
savedDs:       dw 0
savedEs:       dw 0
savedSs:       dw 0
savedSp:       dw 0
handedBytes:   times 16 db 0

pad_to ProbeNameOffset, probe code
        times ProbeNameLength db 0  ; filled in by whoever builds the disk
pad_to SignatureOffset, name field
        db 0x55, 0xAA
%if ($ - $$) <> SectorSize
  %error the probe must be exactly one sector
%endif
