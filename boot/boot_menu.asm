; Boot menu program: sectors 2 to 4 of the boot disk, started by the MBR
; loader at 0000:0800 with DS = ES = SS = 0, SP = 7C00h and sector 1 at
; 0000:0600.
;
; Draws the menu text (a run of 0x00-terminated strings from offset 1F1h),
; moves a marker over the entry lines with Up and Down, and on Enter records
; the chosen boot entry in the last-boot slot, writes sector 1 back and starts
; the entry's boot sector with DL = 80h, DH/CX from the entry, DS:SI = the
; slot. Errors show a message and lead back to the menu.
;
; Every datum is reached by its absolute address; the program never writes
; its own sectors, so every power-on starts with selectedEntry = 0.

cpu 186
%include "layout.inc"

org MenuLoadAddress

; ---------------------------------------------------------------------------
; Start: draw the menu. Also where the error screen comes back to.
; In: DS = SS = 0, SP = 7C00h, sector 1 at 0000:0600. Does not return.
; The first instruction's opcode and low immediate byte are the installed
; signature B8 03, which the loader and the tool test.
; ---------------------------------------------------------------------------
Start:
        ; INT 10h AH=00h: set video mode AL = 03h (80x25 text); clears the screen.
        mov ax, 0x0003
        int 0x10

        ; Menu string i goes to row i, column 16; lineCount counts them.
        mov byte [lineCount], 0
        mov dx, MenuColumn          ; DH = row 0, DL = column 16
        mov si, MenuText
.nextLine:
        call SetCursor
        call PrintString
        inc dh
        inc byte [lineCount]
        inc si                      ; past the 0x00 of the printed string
        cmp byte [si], 0
        jne .nextLine
        ; Top frame, title, year line, separator and bottom frame are five of
        ; the n + 5 strings: lineCount becomes n - 1, the index of the last entry.
        sub byte [lineCount], 6

; ---------------------------------------------------------------------------
; Choose: marker on, one key, marker off, act on the key's scan code.
; ---------------------------------------------------------------------------
Choose:
        call SetMarkerCursor
        mov si, Marker
        call PrintString
        ; INT 16h AH=00h: wait for a key; AH = scan code, AL = character.
        ; Only the scan code counts, so keypad 8 and 2 act as Up and Down.
        xor ah, ah
        int 0x16
        push ax
        call SetMarkerCursor
        mov si, Blank
        call PrintString
        pop ax
        cmp ah, ScanUp
        je .up
        cmp ah, ScanDown
        je .down
        cmp ah, ScanEnter
        jne Choose
        ; A menu without entry lines (lineCount below 0) has nothing to start:
        ; "entry" selectedEntry would be bytes from beyond the boot entry
        ; table, and they would land in the partition table of sector 1.
        cmp byte [lineCount], 0
        jl Choose
        jmp RecordChoice

.up:
        dec byte [selectedEntry]
        cmp byte [selectedEntry], 0xFF
        jne Choose
        mov al, [lineCount]         ; turn over from the first entry to the last
        mov [selectedEntry], al
        jmp Choose

.down:
        inc byte [selectedEntry]
        mov al, [selectedEntry]
        cmp al, [lineCount]
        jng Choose                  ; signed, as the index arithmetic is done in bytes
        mov byte [selectedEntry], 0 ; turn over from the last entry to the first
        jmp Choose

; ---------------------------------------------------------------------------
; Copy boot entry selectedEntry over the last-boot slot, mark it active and
; write sector 1 back. The table entry and the other three slots stay as they
; are. The write happens on every Enter, also when the slot already held the
; entry, and always before the boot sector is read.
; ---------------------------------------------------------------------------
RecordChoice:
        xor ax, ax
        mov es, ax
        mov al, [selectedEntry]
        shl ax, 4                   ; 16 bytes per boot entry
        add ax, BootEntryTable
        mov si, ax
        mov di, LastBootSlot
        mov cx, PartitionEntrySize / 2
        cld
        rep movsw
        mov byte [LastBootSlot], BootDrive

        mov di, DiskAttempts
.write:
        ; INT 13h AH=03h: write AL sectors from ES:BX to drive DL, head DH,
        ; cylinder CH, sector CL; CF set on error, AH = status.
        mov ax, 0x0301
        mov bx, RelocatedMbr
        mov cx, 0x0001              ; cylinder 0, sector 1
        mov dx, BootDrive           ; head 0, drive 80h
        call DiskCallWithReset
        jnc StartSystem
        dec di
        jnz .write
        mov si, MsgHdProblem
        jmp ErrorScreen

; ---------------------------------------------------------------------------
; Load the chosen partition's boot sector to 0000:7C00 and start it. How it
; is read is decided behind the menu text (PickReadMethod); a read by CHS
; comes back to .byChs with the address to read in CX and DX.
; ---------------------------------------------------------------------------
StartSystem:
        jmp PickReadMethod
.byChs:                             ; In: DL = 80h, DH = head, CX = sector and cylinder
        mov di, DiskAttempts
.read:
        ; INT 13h AH=02h: read AL sectors to ES:BX, registers as for the write.
        ; CX and DX stay as they came.
        mov ax, 0x0201
        mov bx, BiosLoadAddress
        call DiskCallWithReset
        jnc .loaded
        dec di
        jnz .read
        mov si, MsgBootstrap
        jmp ErrorScreen

.loaded:
        ; INT 10h AH=00h, AL = 03h: the boot sector starts on a clear screen.
        mov ax, 0x0003
        int 0x10
        cmp word [BootSignatureAddress], 0xAA55
        jne .noSignature
        ; DS:SI names the partition being booted; DL, DH and CX are its
        ; fields, whichever way its boot sector was read.
        mov si, LastBootSlot
        mov dx, [si + EntryBootFlag]
        mov cx, [si + EntryStartSector]
        jmp 0x0000:BiosLoadAddress

.noSignature:
        mov si, MsgBootstrap
        ; fall through

; ---------------------------------------------------------------------------
; ErrorScreen: show the message at SI on row 11 and the key prompt below it,
; wait for any key, start over. selectedEntry keeps its value, so the marker
; comes back on the entry that failed.
; In: SI = message. Does not return.
; ---------------------------------------------------------------------------
ErrorScreen:
        ; INT 10h AH=00h, AL = 03h: clear the screen.
        mov ax, 0x0003
        int 0x10
        mov dx, (ErrorRow << 8) | ErrorColumn
        call SetCursor
        call PrintString
        mov dx, ((ErrorRow + 1) << 8) | ErrorColumn
        call SetCursor
        mov si, MsgPressKey
        call PrintString
        ; INT 16h AH=00h: wait for a key, any key.
        xor ah, ah
        int 0x16
        jmp Start

; ---------------------------------------------------------------------------
; DiskCallWithReset: one INT 13h call; on failure the disk system is reset.
; In:  AX, BX, CX, DX, ES (DS:SI for a disk address packet) as INT 13h takes
;      them; DI the caller's attempt count.
; Out: CF clear when the call succeeded; CF set after a failure and its reset.
; Clobbers AX; keeps DI whatever the BIOS does to it (a BIOS that reports an
; error need not keep it, and a lost count would end or stretch the retries);
; keeps every other register the BIOS keeps.
; ---------------------------------------------------------------------------
DiskCallWithReset:
        push di
        int 0x13
        jnc .done
        ; INT 13h AH=00h: reset the disk system of drive DL.
        xor ah, ah
        int 0x13
        stc                         ; the reset's own result does not count
.done:
        pop di                      ; POP leaves the carry flag alone
        ret

; ---------------------------------------------------------------------------
; SetMarkerCursor: cursor to row 4 + selectedEntry, column 18, where the
; marker and the blank go.
; In: nothing. Clobbers AX, BX, DX.
; ---------------------------------------------------------------------------
SetMarkerCursor:
        mov dh, [selectedEntry]
        add dh, MenuFirstEntryRow   ; row arithmetic in 8 bits
        mov dl, MarkerColumn
        ; fall through

; ---------------------------------------------------------------------------
; SetCursor: move the cursor of page 0.
; In: DH = row, DL = column. Clobbers AX, BX.
; ---------------------------------------------------------------------------
SetCursor:
        ; INT 10h AH=02h: set cursor position of page BH to row DH, column DL.
        mov ah, 0x02
        xor bh, bh
        int 0x10
        ret

; ---------------------------------------------------------------------------
; PrintString: print the 0x00-terminated text at DS:SI by teletype.
; In: SI = text. Out: SI on the text's 0x00. Clobbers AX, BX.
; ---------------------------------------------------------------------------
PrintString:
.next:
        mov al, [si]
        test al, al
        jz .done
        ; INT 10h AH=0Eh: teletype AL on page BH (colour BL only in graphics modes).
        mov ah, 0x0E
        xor bx, bx
        int 0x10
        inc si
        jmp .next
.done:
        ret

pad_to MenuCodeEnd, menu code
pad_to NoBootstrapMessageOffset, unused gap
MsgBootstrap:
        db "can not load bootstrap loader of operation system!", 0
pad_to DiskProblemMessageOffset, bootstrap message
MsgHdProblem:
        db "can not load operation system, cause of hd problems!", 0
pad_to PressKeyMessageOffset, hd message
MsgPressKey:
        db "            press any key to continue", 0
pad_to MarkerOffset, key prompt
Marker:
        db 0xF0, 0x3E, 0            ; shows as a triple bar and an arrow
pad_to BlankOffset, marker
Blank:
        db "   ", 0
pad_to SelectedEntryOffset, blank
selectedEntry:
        db 0
lineCount:
        db 0

; ---------------------------------------------------------------------------
; Menu text: 48-byte lines of 47 visible bytes and a 0x00. An installation
; writes its entry lines from the bottom frame's place on and closes them
; with the bottom frame and a 0x00.
; ---------------------------------------------------------------------------
%macro frame_line 3   ; left corner, fill, right corner
        db %1
        times 45 db %2
        db %3, 0
%endmacro
%macro text_line 1    ; 45 characters between the double bars
  %strlen %%length %1
  %if %%length > 45
    %assign %%overrun %%length - 45
    %error menu text longer than 45 characters by %[%%overrun]
  %else
        db 0xBA, %1
        times 45 - %%length db ' '
        db 0xBA, 0
  %endif
%endmacro

pad_to MenuTextOffset, variables
MenuText:
        frame_line 0xC9, 0xCD, 0xBB
pad_to TitleLineOffset, top frame
        text_line "  Velka-Boot-Manager V1.0 by the Torvik team"
pad_to YearLineOffset, title line
        text_line "  (c) 2026, choose with the arrows and Enter"
pad_to MenuLine0Offset, year line
        frame_line 0xC7, 0xC4, 0xB6
pad_to MenuFirstEntryOffset, separator
        frame_line 0xC8, 0xCD, 0xBC
pad_to MenuEndOffset, bottom frame
        db 0                        ; the empty string that ends the menu
pad_to TailCodeOffset, menu text

; ---------------------------------------------------------------------------
; Code behind the longest menu: the bottom frame of 13 entries ends at 550h
; and its closing 0x00 is at 551h, the last byte the tool ever writes; it
; copies everything after it unchanged from this image. The code area before
; the texts has too few bytes left for what follows.
; ---------------------------------------------------------------------------

; ---------------------------------------------------------------------------
; PickReadMethod: how the chosen entry's boot sector is read. Under the
; geometry the BIOS reports (INT 13h AH=08h) the linear start in bytes 8 to
; 11 of the entry is turned into a cylinder/head/sector. When that is the
; entry's own start CHS, the fields are addressable and agree, and the
; sector is read by them. Otherwise the fields cannot be used as they stand
; (a head or sector beyond this BIOS's, as partitioning tools write for 255
; heads, or a layout for another geometry), and the linear start is read
; through the BIOS disk extensions. A BIOS without them is given the
; computed CHS, when its cylinder is one the BIOS has, else the fields as
; they stand, whatever they name: the start lies beyond what CHS reaches.
; Comparing the computed address with the fields, byte for byte, decides
; both tests at once: an address within the geometry has one linear sector.
; In: the chosen entry in the last-boot slot, ES = 0, SP = 7C00h (nothing on
; the stack). Does not return: goes on at StartSystem.byChs or at
; ReadByLinearStart.
; ---------------------------------------------------------------------------
PickReadMethod:
        mov si, LastBootSlot
        mov dx, [si + EntryBootFlag]                ; DL = 80h, DH = start head
        mov cx, [si + EntryStartSector]            ; CL = sector and cylinder bits 8-9, CH = cylinder bits 0-7
        ; The address for a BIOS without the extensions, kept on the stack:
        ; the fields, until a computed one replaces them.
        push dx
        push cx
        ; INT 13h AH=08h: drive parameters of drive DL; CH = last cylinder
        ; bits 0-7, CL bits 6-7 its bits 8-9 and bits 0-5 the sectors per
        ; track, DH = last head, CF set on error. Some BIOSes point ES:DI at
        ; a parameter table.
        push es
        mov ah, 0x08
        int 0x13
        pop es
        jc .viaExtensions
        mov ax, cx
        xchg al, ah
        shr ah, 6
        xchg ax, bp                 ; BP = last cylinder
        and cx, 0x3F                ; CX = sectors per track
        jz .viaExtensions           ; no geometry to compute with
        mov bl, dh
        xor bh, bh
        inc bx                      ; BX = heads, up to 256
        ; linear start / sectors per track, 32 by 16 bits in two steps
        xor dx, dx
        mov ax, [si + EntryFirstSector + 2]
        div cx
        xchg ax, di                 ; DI = quotient bits 16-31
        mov ax, [si + EntryFirstSector]
        div cx                      ; AX = quotient bits 0-15, DX = sector - 1
        inc dx
        xchg dx, di                 ; DX:AX = quotient, DI = sector
        cmp dx, bx
        jae .viaExtensions          ; a cylinder beyond 65535: no CHS reaches it
        div bx                      ; AX = cylinder, DX = head
        cmp ax, bp
        ja .viaExtensions           ; beyond the BIOS's last cylinder
        mov ch, al
        mov cl, ah
        ror cl, 2                   ; cylinder bits 8-9 to bits 6-7
        or cx, di
        mov dh, dl
        mov dl, BootDrive
        pop ax
        pop ax
        push dx
        push cx                     ; the computed address replaces the fields
        cmp dh, [si + EntryStartHead]
        jne .viaExtensions
        cmp cx, [si + EntryStartSector]
        je .byChs                   ; the fields are addressable and agree
.viaExtensions:
        ; INT 13h AH=41h, BX = 55AAh: with the extensions CF is clear, BX =
        ; AA55h, and bit 0 of CX says that the extended read (AH=42h) is there.
        mov ah, 0x41
        mov bx, 0x55AA
        mov dl, BootDrive
        int 0x13
        jc .byChs
        cmp bx, 0xAA55
        jne .byChs
        test cl, 1
        jnz ReadByLinearStart       ; drops the kept address with its stack
.byChs:
        pop cx
        pop dx
        jmp StartSystem.byChs

; ---------------------------------------------------------------------------
; ReadByLinearStart: the boot sector read from the linear start in bytes 8
; to 11 of the last-boot slot by INT 13h AH=42h, with the attempts, resets
; and message of a read by CHS.
; In: nothing the stack must keep. Does not return.
; ---------------------------------------------------------------------------
ReadByLinearStart:
        mov di, DiskAttempts
.attempt:
        mov si, LastBootSlot
        mov dl, BootDrive
        ; The disk address packet, built anew on the stack for every attempt
        ; since a BIOS may leave its block count changed after a failure.
        xor ax, ax
        push ax
        push ax                     ; start bits 32-63
        push word [si + EntryFirstSector + 2]
        push word [si + EntryFirstSector]          ; start bits 0-31
        push ax                     ; buffer segment
        push BiosLoadAddress        ; buffer offset
        push 1                      ; one sector
        push 0x0010                 ; packet size 16, reserved byte 0
        mov si, sp
        ; INT 13h AH=42h: extended read of the packet at DS:SI from drive DL;
        ; CF set on error, AH = status.
        mov ah, 0x42
        call DiskCallWithReset
        mov sp, StackTop            ; drops the packet; MOV leaves the carry flag alone
        jc .failed
        jmp StartSystem.loaded
.failed:
        dec di
        jnz .attempt
        mov si, MsgBootstrap
        jmp ErrorScreen

pad_to MenuProgramSize, tail code
%if ($ - $$) <> MenuProgramSize
  %error the menu program must be exactly three sectors
%endif
