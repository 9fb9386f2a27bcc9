C     A Fortran caller of the shared library: the generator is chosen
C     through COMMON /RANPAR/, the same storage the library reads.
      PROGRAM CALLER
      IMPLICIT NONE
      INTEGER KEYRND
      COMMON /RANPAR/ KEYRND
      DOUBLE PRECISION R(3), X, DILOGY, TWO, ZX, ZF, ZW
      EXTERNAL DILOGY, TWO
      INTEGER I
      KEYRND = 2
      CALL VARRAN(R, 3)
      DO 10 I = 1, 3
        WRITE(*,'(A,F19.17)') ' VARRAN ', R(I)
   10 CONTINUE
      X = 0.5D0
      WRITE(*,'(A,F19.16)') ' DILOGY ', DILOGY(X)
C     The sampler calls back this program's own FUNCTION.
      CALL VESK1W(-1, TWO, ZX, ZF, ZW)
      CALL VESK1W(0, TWO, ZX, ZF, ZW)
      WRITE(*,'(A,2F4.1)') ' VESK1W', ZF, ZW
      END

      DOUBLE PRECISION FUNCTION TWO(X)
      DOUBLE PRECISION X
      TWO = 2D0
      END
