C     A Fortran caller of the shared library: the generator is chosen
C     through COMMON /RANPAR/, the same storage the library reads.
      PROGRAM CALLER
      IMPLICIT NONE
      INTEGER KEYRND
      COMMON /RANPAR/ KEYRND
      DOUBLE PRECISION R(3), X, DILOGY
      EXTERNAL DILOGY
      INTEGER I
      KEYRND = 2
      CALL VARRAN(R, 3)
      DO 10 I = 1, 3
        WRITE(*,'(A,F19.17)') ' VARRAN ', R(I)
   10 CONTINUE
      X = 0.5D0
      WRITE(*,'(A,F19.16)') ' DILOGY ', DILOGY(X)
      END
