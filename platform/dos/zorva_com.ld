/* ZORVA.COM: one flat image that DOS loads at offset 0x100 of the program segment prefix's
   segment, with CS = DS = ES = SS. ld writes an ELF file, whose loaded sections objcopy turns into
   the image (platform/dos/CMakeLists.txt). The startup code comes first, then code, constants and data;
   BSS and the two stacks follow the image and are not stored in the file. Start-up shrinks the
   program's block to 2,600 paragraphs, so everything up to __program_end must lie below 41,600. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

/* The foreground's stack, and the interrupt handler's, which holds a player tick with a nested
   one on top (the player enables interrupts before its end of interrupt) plus the BIOS handlers
   that may run on it meanwhile. tests/dosbox checks both against the deepest call chains that
   the compiler reports, with a margin of 512 bytes for the BIOS and DOS; each reservation is
   that need rounded up by less than 128 bytes, since every byte here is a byte less for code. */
MAIN_STACK_BYTES = 1024;
IRQ_STACK_BYTES = 1152;

/* The invitation text's room: kWriterTextBytes of scenes/writer_text.h. */
WRITER_TEXT_BYTES = 2331;

SECTIONS
{
  . = 0x100;
  .text : {
    KEEP(*(.startup))
    *(.text .text.*)
  }
  .rodata : {
    *(.rodata .rodata.*)
  }
  .data : {
    *(.data .data.*)
  }
  /* The invitation text ends the image: zorva-build writes another one into a copy of the file
     over its last WRITER_TEXT_BYTES bytes. (The test probes have none.) */
  .writer_text : {
    __writer_text = .;
    KEEP(*(.writer_text))
  }
  __image_end = .;
  ASSERT(SIZEOF(.writer_text) == 0 || __image_end - __writer_text == WRITER_TEXT_BYTES,
         "the invitation text must end the image and fill its room")

  /* The stacks follow BSS inside the same section: start-up zeroes BSS only. */
  .bss (NOLOAD) : ALIGN(4) {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    __bss_end = .;
    . = ALIGN(4);
    . += MAIN_STACK_BYTES;
    __main_stack_top = .;
    . += IRQ_STACK_BYTES;
    __irq_stack_top = .;
  }
  __program_end = .;

  /* Nothing in the program runs constructors of globals: they must all be constant-initialised. */
  .init_array (NOLOAD) : {
    *(.init_array .init_array.* .ctors .ctors.* .preinit_array .fini_array .fini_array.* .dtors .dtors.*)
  }
  ASSERT(SIZEOF(.init_array) == 0, "a global has a dynamic initialiser or destructor: ZORVA.COM never runs them")

  /* Unwind tables, notes, and the (empty) sections that an ELF link makes for dynamic
     relocations and the global offset table. */
  /DISCARD/ : {
    *(.eh_frame .eh_frame_hdr .comment .note .note.* .debug* .got .got.plt .igot.plt .iplt .rel.*)
  }
}
