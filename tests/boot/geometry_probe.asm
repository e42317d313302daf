; Geometry probe: a boot sector that asks the BIOS for the parameters of
; drive 80h and prints them on row 20 as
;   "GEOMETRY CF=c AH=.. CH=.. CL=.. DH=.. DL=.."
; so that a test can compare them with what the disk layer derives from the
; same image.

cpu 8086
%include "layout.inc"

GeometryRow equ 20

org BiosLoadAddress

Start:
        cli
        xor ax, ax
        mov ss, ax
        mov sp, StackTop
        sti
        mov ds, ax
        mov es, ax
        cld

        ; INT 13h AH=08h: parameters of drive DL. Out: CF and AH = status,
        ; CH = max cylinder bits 0-7, CL = max sector with cylinder bits 8-9
        ; in bits 6-7, DH = max head, DL = number of drives; ES:DI may point
        ; at a floppy table and is not used.
        mov ah, 0x08
        mov dl, BootDrive
        xor di, di
        int 0x13
        sbb si, si                  ; SI = FFFFh when CF was set
        push dx
        push cx
        push ax
        push si

        mov dh, GeometryRow
        call SetRow
        mov si, textCarry
        call PutText
        pop ax
        and al, 1
        add al, '0'
        call PutChar
        mov si, textAh
        call PutText
        pop ax
        mov al, ah
        call PutHexByte
        mov si, textCh
        call PutText
        pop cx
        push cx
        mov al, ch
        call PutHexByte
        mov si, textCl
        call PutText
        pop cx
        mov al, cl
        call PutHexByte
        mov si, textDh
        call PutText
        pop dx
        push dx
        mov al, dh
        call PutHexByte
        mov si, textDl
        call PutText
        pop dx
        mov al, dl
        call PutHexByte
.halt:
        hlt
        jmp .halt

%include "hex_print.inc"

textCarry: db "GEOMETRY CF=", 0
textAh:    db " AH=", 0
textCh:    db " CH=", 0
textCl:    db " CL=", 0
textDh:    db " DH=", 0
textDl:    db " DL=", 0

; A test writes the partition table that the BIOS may derive the geometry from.
pad_to PartitionTableOffset, geometry probe code
pad_to SignatureOffset, partition table
        db 0x55, 0xAA
