C     A Fortran caller of QUORIX: the multiphoton generator QUORX4 through
C     the dispatcher, for the settings of the built-in command file, with
C     each event read from COMMON /HEPEVT/ -- the very storage the library
C     writes, since the library reaches its records by their common names.
      PROGRAM HEPEVT_CALLER
      IMPLICIT NONE
      INTEGER NMXHEP
      PARAMETER (NMXHEP=4000)
      INTEGER NEVHEP, NHEP, ISTHEP, IDHEP, JMOHEP, JDAHEP
      DOUBLE PRECISION PHEP, VHEP
      COMMON /HEPEVT/ NEVHEP, NHEP, ISTHEP(NMXHEP), IDHEP(NMXHEP),
     &                JMOHEP(2,NMXHEP), JDAHEP(2,NMXHEP),
     &                PHEP(5,NMXHEP), VHEP(4,NMXHEP)
      INTEGER NEVENT
      PARAMETER (NEVENT=1000)
      DOUBLE PRECISION XPAR(100), ENERGY, EFINAL, PHOTONS
      INTEGER NPAR(100), I, N, NBAD
C     Energy (GeV), transfer range (GeV**2) from 0.7 times the smallest
C     and twice the largest angle (rad), infrared cut; QUORX4 unweighted
C     (KeyOpt 3001) with Z exchange, matrix element 2, vacuum
C     polarization 2 (KeyRad 1022).
      ENERGY = 91.187D0
      DO 10 I = 1, 100
        XPAR(I) = 0
        NPAR(I) = 0
   10 CONTINUE
      XPAR(1) = ENERGY
      XPAR(2) = (1 - COS(0.7D0*0.024D0))*ENERGY**2/2
      XPAR(3) = (1 - COS(2*0.058D0))*ENERGY**2/2
      XPAR(4) = 0.001D0
      NPAR(1) = 3001
      NPAR(2) = 1022
      CALL GLIMIT(50000)
      CALL QUORIX(-1, XPAR, NPAR)
      NBAD = 0
      PHOTONS = 0
      DO 30 N = 1, NEVENT
        CALL QUORIX(0, XPAR, NPAR)
        CALL QXEPC
C       Entries 1 and 2 are the outgoing e- and e+, then the photons.
        IF (NHEP .LT. 2 .OR. IDHEP(1) .NE. 11 .OR. IDHEP(2) .NE. -11)
     &    NBAD = NBAD + 1
        EFINAL = 0
        DO 20 I = 1, NHEP
          IF (ISTHEP(I) .NE. 1) NBAD = NBAD + 1
          EFINAL = EFINAL + PHEP(4,I)
   20   CONTINUE
C       Soft photons below the removal energy are not in the record.
        IF (EFINAL .GT. ENERGY + 1D-9 .OR. EFINAL .LT. 0.9D0*ENERGY)
     &    NBAD = NBAD + 1
        PHOTONS = PHOTONS + (NHEP - 2)
   30 CONTINUE
C     Mode 2 writes the report windows on unit 16 (fort.16) and returns
C     the cross-section in XPAR(10) (nb) with its relative error XPAR(11).
      CALL QUORIX(2, XPAR, NPAR)
      WRITE(*,'(A,I6,A,I6)') ' HEPEVT EVENTS', NEVHEP, '  BAD', NBAD
      WRITE(*,'(A,F8.4)') ' PHOTONS PER EVENT', PHOTONS/NEVENT
      WRITE(*,'(A,F10.3,A,F8.3,A)') ' XSEC', XPAR(10), ' +-',
     &  XPAR(10)*XPAR(11), ' NB'
      END
