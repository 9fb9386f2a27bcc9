/* QUORIX: Monte Carlo event generator for small-angle Bhabha scattering,
   e+e- -> e+e- + n photons.  Public C interface: the process-wide records and
   every exported operation.  All arguments are passed by reference, as from
   Fortran; each symbol also exists with a trailing underscore (momset_,
   varran_) for Fortran callers.  Four-vectors are (px, py, pz, E) in GeV. */
#ifndef QUORIX_H
#define QUORIX_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---------------------------------------------------------------- records
   Arrays are stored first index fastest: a photon array (100,4) is
   PHO[4][100], component k of photon i is PHO[k-1][i-1].

   Each record is one object with two names: its Fortran common-block name
   (momset_), which the library itself uses, and its C name (MOMSET).  With
   gcc and clang the C name below refers to the Fortran name, so a COMMON
   /MOMSET/ of a Fortran main program, a C caller and the library all work on
   the same storage. */
#if defined(__GNUC__)
#define QUORIX_COMMON(fortran_name) __asm__(#fortran_name)
#else
#define QUORIX_COMMON(fortran_name)
#endif

/*  COMMON /MOMSET/ P1(4),Q1(4),P2(4),Q2(4),PHO(100,4),NPHO
    beams, outgoing electron and positron, photons (GeV)                     */
typedef struct {
  double P1[4];
  double Q1[4];
  double P2[4];
  double Q2[4];
  double PHO[4][100];
  int32_t NPHO;
} quorix_momset;

/*  COMMON /WGTALL/ WTMAIN,WTCRUA,WTCRUB,WTVEC(300)                          */
typedef struct {
  double WTMAIN;
  double WTCRUA;
  double WTCRUB;
  double WTVEC[300];
} quorix_wgtall;

/*  COMMON /TRANSR/ TRAN,TRMIN,TRMAX        transfers |t| (GeV**2)          */
typedef struct {
  double TRAN;
  double TRMIN;
  double TRMAX;
} quorix_transr;

/*  COMMON /QXPAR1/ DEL,EPSCM,THMIN,(unused)   infrared cuts, THMIN in deg  */
typedef struct {
  double DEL;
  double EPSCM;
  double THMIN;
  double UNUSED;
} quorix_qxpar1;

/*  COMMON /QXPAR2/ CMSENE,AMEL             (GeV)                           */
typedef struct {
  double CMSENE;
  double AMEL;
} quorix_qxpar2;

/*  COMMON /QXPAR3/ KeyRad,KeyOpt                                           */
typedef struct {
  int32_t KeyRad;
  int32_t KeyOpt;
} quorix_qxpar3;

/*  COMMON /QXPARZ/ AMAZ,GAMMZ,SINW2,GV,GA  (GeV)                           */
typedef struct {
  double AMAZ;
  double GAMMZ;
  double SINW2;
  double GV;
  double GA;
} quorix_qxparz;

/*  COMMON /INOUT/ NIN,NOUT                 unit numbers                    */
typedef struct {
  int32_t NIN;
  int32_t NOUT;
} quorix_inout;

/*  COMMON /RANPAR/ KeyRnd                  1 marran, 2 ecuran, 3 carran    */
typedef struct {
  int32_t KeyRnd;
} quorix_ranpar;

/*  COMMON /EVENTCONTROL/ ENERGY,THETAMIN,THETAMAX,IRCUT,
                          RUNNUMBER,EVENTS,EVENTSTOPRINT  (GeV, radians)    */
typedef struct {
  double ENERGY;
  double THETAMIN;
  double THETAMAX;
  double IRCUT;
  int32_t RUNNUMBER;
  int32_t EVENTS;
  int32_t EVENTSTOPRINT;
} quorix_eventcontrol;

/*  COMMON /MOMS1/ TRANP,PIN(4),POUT(4),PHOT(100,4),PHSUM(4),NPHOT
    one fermion line of the multiphoton generator (MOMS2 likewise)          */
typedef struct {
  double TRANP;
  double PIN[4];
  double POUT[4];
  double PHOT[4][100];
  double PHSUM[4];
  int32_t NPHOT;
} quorix_moms;

/*  COMMON /MOMZ1/ ALF(50),BET(50),WTANG(50),MARK(50)   (MOMZ2 likewise)     */
typedef struct {
  double ALF[50];
  double BET[50];
  double WTANG[50];
  int32_t MARK[50];
} quorix_momz;

/*  COMMON /MARPKP/ MARKS(100)                                              */
typedef struct {
  int32_t MARKS[100];
} quorix_marpkp;

/*  COMMON /WGTSUP/ WTLP,WTLQ,WTRP,WTRQ,WTNORM,WTYFP,WTYFQ,WT3              */
typedef struct {
  double WTLP;
  double WTLQ;
  double WTRP;
  double WTRQ;
  double WTNORM;
  double WTYFP;
  double WTYFQ;
  double WT3;
} quorix_wgtsup;

/*  COMMON /PSIPHI/ THP,EXTP,EXBP,PSIP,EXWP,THQ,EXTQ,EXBQ,PSIQ,EXWQ,
                    EXE,FIF,PHI      angles (rad), boost factors e**y       */
typedef struct {
  double THP;
  double EXTP;
  double EXBP;
  double PSIP;
  double EXWP;
  double THQ;
  double EXTQ;
  double EXBQ;
  double PSIQ;
  double EXWQ;
  double EXE;
  double FIF;
  double PHI;
} quorix_psiphi;

/*  COMMON /CMONIT/ AVERWT,ERRELA,NEVTOT,NEVACC,NEVNEG,NEVOVE,NEVZER        */
typedef struct {
  double AVERWT;
  double ERRELA;
  int32_t NEVTOT;
  int32_t NEVACC;
  int32_t NEVNEG;
  int32_t NEVOVE;
  int32_t NEVZER;
} quorix_cmonit;

/*  COMMON /SLATE/ WORD(40)               scratch words                     */
typedef struct {
  int32_t WORD[40];
} quorix_slate;

/*  COMMON /HEPEVT/ NEVHEP,NHEP,ISTHEP(NMXHEP),IDHEP(NMXHEP),
                    JMOHEP(2,NMXHEP),JDAHEP(2,NMXHEP),PHEP(5,NMXHEP),
                    VHEP(4,NMXHEP)     NMXHEP = 4000, double precision      */
#define QUORIX_NMXHEP 4000
typedef struct {
  int32_t NEVHEP;
  int32_t NHEP;
  int32_t ISTHEP[QUORIX_NMXHEP];
  int32_t IDHEP[QUORIX_NMXHEP];
  int32_t JMOHEP[QUORIX_NMXHEP][2];
  int32_t JDAHEP[QUORIX_NMXHEP][2];
  double PHEP[QUORIX_NMXHEP][5];
  double VHEP[QUORIX_NMXHEP][4];
} quorix_hepevt;

/*  COMMON /RASET1/ ULAG(97),CCORR,ILAG,JLAG    state of marran (REAL*4)    */
typedef struct {
  float ULAG[97];
  float CCORR;
  int32_t ILAG;
  int32_t JLAG;
} quorix_raset1;

extern quorix_momset MOMSET QUORIX_COMMON(momset_);
extern quorix_wgtall WGTALL QUORIX_COMMON(wgtall_);
extern quorix_transr TRANSR QUORIX_COMMON(transr_);
extern quorix_qxpar1 QXPAR1 QUORIX_COMMON(qxpar1_);
extern quorix_qxpar2 QXPAR2 QUORIX_COMMON(qxpar2_);
extern quorix_qxpar3 QXPAR3 QUORIX_COMMON(qxpar3_);
extern quorix_qxparz QXPARZ QUORIX_COMMON(qxparz_);
extern quorix_inout INOUT QUORIX_COMMON(inout_);
extern quorix_ranpar RANPAR QUORIX_COMMON(ranpar_);
extern quorix_eventcontrol EVENTCONTROL QUORIX_COMMON(eventcontrol_);
extern quorix_moms MOMS1 QUORIX_COMMON(moms1_);
extern quorix_moms MOMS2 QUORIX_COMMON(moms2_);
extern quorix_momz MOMZ1 QUORIX_COMMON(momz1_);
extern quorix_momz MOMZ2 QUORIX_COMMON(momz2_);
extern quorix_marpkp MARPKP QUORIX_COMMON(marpkp_);
extern quorix_wgtsup WGTSUP QUORIX_COMMON(wgtsup_);
extern quorix_psiphi PSIPHI QUORIX_COMMON(psiphi_);
extern quorix_cmonit CMONIT QUORIX_COMMON(cmonit_);
extern quorix_slate SLATE QUORIX_COMMON(slate_);
extern quorix_hepevt HEPEVT QUORIX_COMMON(hepevt_);
extern quorix_raset1 RASET1 QUORIX_COMMON(raset1_);

/* ------------------------------------------------------- random numbers
   Uniform numbers strictly inside (0,1).  KeyRnd of RANPAR selects the
   generator behind varran. */
void varran(double* drvec, const int32_t* len);
void marran(float* rvec, const int32_t* len);
void marini(const int32_t* ijkl, const int32_t* ntot, const int32_t* ntot2);
void marout(int32_t* ijkl, int32_t* ntot, int32_t* ntot2);
void carran(float* rvec, const int32_t* len);
void carres(const int32_t* istate); /* 25 integers written by carout */
void carout(int32_t* istate);
void carini(const int32_t* seed);
void ecuran(float* rvec, const int32_t* len);
void ecuini(const int32_t* iseed1, const int32_t* iseed2);
void ecuout(int32_t* iseed1, int32_t* iseed2);

/* ------------------------------------------------ Lorentz transformations
   Outputs may be the same arrays as inputs. */
void bostd1(const double* exe, const double* p, double* q);
void bostd3(const double* exe, const double* p, double* q);
void bostdq(const int32_t* mode, const double* qq, const double* p, double* r);
void rotod1(const double* phi, const double* p, double* q);
void rotod2(const double* phi, const double* p, double* q);
void rotod3(const double* phi, const double* p, double* q);
double angfi(const double* x, const double* y);
/* word: first four characters are printed (stops at a NUL). */
void dumpt(const int32_t* unit, const char* word, const double* p);

/* ------------------------------------------ special functions, quadrature */
typedef double (*quorix_function)(const double* x);
double dilogy(const double* x);
double dpgamm(const double* x);
void gausjd(quorix_function fun, const double* a, const double* b, const double* eeps,
            double* result);
double gaus(quorix_function fun, const double* a, const double* b, const double* eeps);

/* ------------------------------------- adaptive samplers, weight monitors
   vesk1w samples a function f(x) >= 0 on [0,1], vesk2w a function f(x,y) >= 0
   on the unit square: mode -1 (vesk2w: any negative mode) builds a piecewise-
   constant majorant by halving the interval or cell with the largest share
   of the integral, mode 0 draws a point from it with weight f/majorant, mode 1
   (vesk2w: any positive mode) returns the integral estimate, its relative
   error and the majorant's integral.  desk1w, vinskw and divskw are their
   building steps.  chbin1 and chbin3 map a uniform r onto a two-piece power
   density and return the Jacobian dx/dr.  wmonit and wmoni2 keep 100 weight
   streams each (mode -1 initialize, 0 record, 1 results, 2 results and
   report), with results in CMONIT and CMONI2. */
typedef double (*quorix_function2)(const double* x, const double* y);

/*  COMMON /CESK1W/ XGRID(1025),YGRID(1025),ZCUM(1025),ZSUM,NINTV
    interval j is XGRID(j)..XGRID(j+1), YGRID the function there; ZCUM the
    trapezoid areas while building, then the normalized cumulative majorant */
typedef struct {
  double XGRID[1025];
  double YGRID[1025];
  double ZCUM[1025];
  double ZSUM;
  int32_t NINTV;
} quorix_cesk1w;

/*  COMMON /VESW2/ XLOW(1000),YLOW(1000),XSIDE(1000),YSIDE(1000),
                   WCORN(1000,2,2),YYMAX(1000),ZCUM(1000),ZSUM,
                   LEVEL(1000),NCELL
    cell j: lower-left corner and sides; WCORN(j,i,k) the function at
    (XLOW+(i-1)XSIDE, YLOW+(k-1)YSIDE) is WCORN[k-1][i-1][j-1]; YYMAX the
    largest corner; ZCUM corner-average areas, then the normalized
    cumulative majorant; LEVEL the number of halvings plus one            */
typedef struct {
  double XLOW[1000];
  double YLOW[1000];
  double XSIDE[1000];
  double YSIDE[1000];
  double WCORN[2][2][1000];
  double YYMAX[1000];
  double ZCUM[1000];
  double ZSUM;
  int32_t LEVEL[1000];
  int32_t NCELL;
} quorix_vesw2;

extern quorix_cesk1w CESK1W QUORIX_COMMON(cesk1w_);
extern quorix_vesw2 VESW2 QUORIX_COMMON(vesw2_);
/* COMMON /CMONI2/: the fields of CMONIT, written by wmoni2. */
extern quorix_cmonit CMONI2 QUORIX_COMMON(cmoni2_);

void vesk1w(const int32_t* mode, quorix_function funsko, double* x, double* fn, double* wt);
void desk1w(quorix_function funsko, const int32_t* j);
void vesk2w(const int32_t* mode, quorix_function2 funsko, double* x, double* y, double* wt);
void vinskw(quorix_function2 funsko);
void divskw(const int32_t* j, quorix_function2 funsko);
void chbin1(const double* r, const double* alf, const double* bet, const double* xmax, double* x,
            double* djac);
void chbin3(const double* r, const double* alf, const double* bet, double* x, double* xprim,
            double* djac);
void wmonit(const int32_t* mode, const int32_t* id, double* wt, double* wtmax, double* rn);
void wmoni2(const int32_t* mode, const int32_t* id, double* wt, double* wtmax, double* rn);

/* ----------------------------------------------------- vacuum polarization
   s in GeV**2, negative for space-like transfers. */
void vacpol(const int32_t* keypia, const double* s, const double* sinw2, double* repi_out,
            double* drepi_out);
double repil(const double* s);
double repi(const double* s);
double repi95(const double* s);
void hadr5(const float* e, const float* st2, float* der, float* errder, float* deg, float* errdeg);

/* ------------------------------------------ run control and dispatcher
   initialize reads quorix.cmd and sets up the multiphoton generator;
   nextevent generates one event into MOMSET and HEPEVT; finalize closes. */
void initialize(void);
void nextevent(void);
void finalize(void);
/* Command file: quorix_read_cmd sets *ok to 1 when quorix.cmd was read to its
   end; quorixcommands parses one record (at most 128 characters, stops at a
   NUL).  lenocc: position of the last non-blank character (text up to its
   NUL), 0 if none.  icfind: first position j in jl..jr where text holds the
   first character of ch, else jr + 1; also stored in SLATE word 4 (0 when
   not found).  The Fortran names take the hidden text lengths at the end:
   quorixcommands_(line, len), lenocc_(text, len),
   icfind_(ch, text, jl, jr, ch_len, text_len). */
void quorix_read_cmd(int32_t* ok);
void quorixcommands(const char* line);
int32_t lenocc(const char* text);
int32_t icfind(const char* ch, const char* text, const int32_t* jl, const int32_t* jr);
/* The dispatcher: the thousands digit of KeyOpt = NPAR(1) selects the
   sub-generator; same mode convention as the sub-generators.  In C++ the
   name quorix is also the package's namespace, so there the same C function
   is declared inside it and called as quorix::quorix(&mode, xpar, npar). */
#ifdef __cplusplus
namespace quorix {
void quorix(const int32_t* mode, double* xpar, int32_t* npar);
}
#else
void quorix(const int32_t* mode, double* xpar, int32_t* npar);
#endif
/* The selected generator's mode-1 results (the same XPAR, NPAR and records
   as mode 1) with nothing printed, for a running cross-section after every
   event. */
void quorix_results(double* xpar, int32_t* npar);
/* Of those, XPAR(10) and XPAR(11) alone: the running cross-section in nb
   and its relative error, with nothing printed and nothing else set (CMONIT
   may hold another monitor's counts than after quorix_results). */
void quorix_running_cross_section(double* xsec, double* relative_error);
void qxclen(void);
void dumgen(void);
/* HEPEVT from MOMSET, and prints of the event on a unit.  dumpr: word is an
   8-character label (stops at a NUL; Fortran dumpr_ takes its length last),
   p and q four-vectors; prints 2 p.q and (p+q)**2. */
void qxepc(void);
void dumps(const int32_t* unit);
void dumpr(const int32_t* unit, const char* word, const double* p, const double* q);

/* ------------------------------------------------ multiphoton generator
   Generator calling convention: mode -1 initializes from XPAR(100) and
   NPAR(100), 0 generates one event into MOMSET and WGTALL, other modes
   return the results in XPAR and NPAR. */
void quorx4(const int32_t* mode, double* xpar, int32_t* npar);
/* Which weights a weighted event (KeyWgt 1, 2) carries.  whole = 1 (the
   default): WTMAIN, WTCRUA, WTCRUB and the whole alternative-weight vector
   WTVEC.  whole = 0, for a host that reads no alternative weight: WTMAIN,
   WTCRUA, WTCRUB with the same bits, but of WTVEC only WTVEC(1), the model
   weight, and the words it is built from are set; the others keep what
   earlier events left.  About a fifth less time per weighted event.  Holds
   for every later event, across initializations, until called again;
   unweighted events are not affected (they leave with WTVEC cleared). */
void quorx4_weight_vector(const int32_t* whole);

/* -------------------------------------- simple leading-log generators
   QXLOG4 (structure functions, geniek) and QXLOG5 (soft photons, geniak):
   photon energy fractions at the fixed transfer TRAN = (TRMIN + TRMAX)/2,
   no four-momenta; the alternative radiators' weights go to WTVEC.

    COMMON /QXPCOL/ XP1,XP2,XP3,XP4   energy fractions: electron and positron
    beam of the first draw, of the second draw (QXLOG5; QXLOG4 sets XP3 = 0) */
typedef struct {
  double XP1;
  double XP2;
  double XP3;
  double XP4;
} quorix_qxpcol;

extern quorix_qxpcol QXPCOL QUORIX_COMMON(qxpcol_);

void qxlog4(const int32_t* mode, double* xpar, int32_t* npar);
void qxlog5(const int32_t* mode, double* xpar, int32_t* npar);
/* tran: the transfer TRAN (GeV**2), the first word of TRANSR, so the record
   itself may be passed.  geniek draws two uniform numbers, geniak two Poisson
   photon sets (electron beam, then positron beam). */
void geniek(const double* tran, double* x1, double* x2, double* x, double* wt0, double* w15,
            double* w12, double* w13, double* w14, double* w16);
void geniak(const double* tran, const double* amel, const double* del, double* x1, double* x2,
            double* w1, double* w2, double* w3, double* w4);

/* ------------------------------------------------- first-order generator
   Soft events below the photon-energy cut XK0 (fraction of the beam energy)
   with the analytic soft-plus-virtual correction, hard events with one
   photon and the exact single-bremsstrahlung matrix element.

    COMMON /PARM01/ EBEAM,THMIN,THMAX,XKMIN,XKMAX,CTHMAX,CTHMIN
    beam energy (GeV), angles (degrees), photon energy limits (fractions of
    EBEAM), cosines of the angles                                            */
typedef struct {
  double EBEAM;
  double THMIN;
  double THMAX;
  double XKMIN;
  double XKMAX;
  double CTHMAX;
  double CTHMIN;
} quorix_parm01;

/*  COMMON /PARM02/ XSBORN,XSSOFT,XSHARD,XSCRUD,NHTRY,NCTRY,SUMWTK,SUMWH,
   &                SUMWH2,NHACC,NSTRY,SUMWS,SUMWS2,NSACC,NHNEG,NHOVER,
   &                WHMIN,WHMAX,NSNEG,NSOVER,WSMIN,WSMAX
    cross sections (nb) and generation statistics, counters as reals       */
typedef struct {
  double XSBORN;
  double XSSOFT;
  double XSHARD;
  double XSCRUD;
  double NHTRY;
  double NCTRY;
  double SUMWTK;
  double SUMWH;
  double SUMWH2;
  double NHACC;
  double NSTRY;
  double SUMWS;
  double SUMWS2;
  double NSACC;
  double NHNEG;
  double NHOVER;
  double WHMIN;
  double WHMAX;
  double NSNEG;
  double NSOVER;
  double WSMIN;
  double WSMAX;
} quorix_parm02;

/*  COMMON /MOMBAB/ PEL(4),PPO(4),PGA(4),WTEV,WTLIST(20)
    outgoing electron, positron, photon (beam-energy units, then GeV), the
    event weight and the list of weights                                     */
typedef struct {
  double PEL[4];
  double PPO[4];
  double PGA[4];
  double WTEV;
  double WTLIST[20];
} quorix_mombab;

extern quorix_parm01 PARM01 QUORIX_COMMON(parm01_);
extern quorix_parm02 PARM02 QUORIX_COMMON(parm02_);
extern quorix_mombab MOMBAB QUORIX_COMMON(mombab_);

void peltra(const int32_t* mode, double* xpar, int32_t* npar);
/* Born cross section (nb/sr) at the electron scattering cosine c and the
   relative first-order correction for photons softer than xk0 EBEAM:
   virsof with vacuum polarization and Z exchange; virsel by variant k (1 t
   channel with vertex correction, 2 t channel with boxes, 3 t and s channels),
   wborn the Born factor over 8.  yyweak: relative Z-exchange correction. */
void virsof(const quorix_parm01* parm01, const double* xk0, const double* c, double* born,
            double* corr);
void virsel(const int32_t* k, const quorix_parm01* parm01, const double* xk0, const double* c,
            double* wborn, double* corr);
double yyweak(const quorix_parm01* parm01, const double* amz, const double* gamz, const double* sw2,
              const double* c);
/* MOMBAB into MOMSET, TRANSR and WGTALL; the generation statistics on NOUT. */
void kinbis(void);
void babinf(void);

/* ------------------------------------------------ leading-log generator
   DORNAV: weighted events with one collinear photon per beam and, on
   request, one per outgoing lepton, sampled by vesk2w on funski, with the
   structure-function and exponentiated model weights in WTVEC.  qxalog is
   the driver (generator calling convention above); dornav forwards to it.
   Angles TMINL, THMIN, THMAX: TMINL in degrees, bornb's in radians. */

/*  COMMON /PARBLO/ CMSENE,TMINL,RAXI,XK0,KEYRAD
    CMSENE (GeV), TMINL (deg), RAXI = XIB/XIA, XK0 the soft cut of the
    unexponentiated models, KEYRAD the radiation option word               */
typedef struct {
  double CMSENE;
  double TMINL;
  double RAXI;
  double XK0;
  int32_t KEYRAD;
} quorix_parblo;

/*  COMMON /PARFUN/ ETA,ZMIN,XIA,XIB,R1,R2,R3,R4,KEYTES
    ETA the exponent of the crude photon spectrum, 1 - ZMIN the largest
    initial photon fraction, XIA, XIB = (1 - cos theta)/2 at TMINL, TMAXL;
    R1, R2 the last point of the sampler, R3, R4 the accepted numbers of the
    final-state photon draws; KEYTES the test switch                       */
typedef struct {
  double ETA;
  double ZMIN;
  double XIA;
  double XIB;
  double R1;
  double R2;
  double R3;
  double R4;
  int32_t KEYTES;
} quorix_parfun;

/*  COMMON /UTIBLO/ XX1,XX2,XX3,XX4,XI1,XI2,XIHAT
    photon energy fractions (initial: electron, positron beam; final:
    outgoing electron, positron), xi = (1 - cos theta)/2 of the outgoing
    electron and positron, and of the scattering after initial radiation  */
typedef struct {
  double XX1;
  double XX2;
  double XX3;
  double XX4;
  double XI1;
  double XI2;
  double XIHAT;
} quorix_utiblo;

extern quorix_parblo PARBLO QUORIX_COMMON(parblo_);
extern quorix_parfun PARFUN QUORIX_COMMON(parfun_);
extern quorix_utiblo UTIBLO QUORIX_COMMON(utiblo_);

void qxalog(const int32_t* mode, double* xpar, int32_t* npar);
void dornav(const int32_t* mode, double* xpar, int32_t* npar);
/* The numbers and records of mode 1 without the sampler's line on unit 6. */
void dornav_results(double* xpar, int32_t* npar);
/* Crude density on the unit square; stores its point in PARFUN R1, R2. */
double funski(const double* x, const double* y);
/* Born integral of chi(xi)/xi**2 from xia to xib; its integrand (also
   borxi); the Born cross-section in nb between two angles (radians). */
double fobor(const double* xia, const double* xib);
double bornxf(const double* xi);
double borxi(const double* xi);
double bornb(const double* cmsene, const double* thmin, const double* thmax);
/* One final-state photon fraction x, its accepted number r and weight wt. */
void brelos(const double* eta, double* r, double* x, double* wt);
void kinolt(void);
double strufu(const int32_t* keydis, const double* beta, const double* x);
void mdline(void);
void mdlinu(void);
void mdlife(const double* wtfin3, const double* wtfin4);
void mdlifu(const double* wtfin3, const double* wtfin4);
void mdlbhe(const double* wtfin3, const double* wtfin4);
void mdlbhu(const double* wtfin3, const double* wtfin4);
double rri1(const double* g, const double* v);
double rrf1(const double* g, const double* v);
double rri2(const double* g, const double* v);
double rrf2(const double* g, const double* v);
double rri2u(const double* g, const double* v);
double rrf2u(const double* g, const double* v);
double b2ii(const double* g, const double* v);
double wif(const double* v, const double* w);
double xkif(const double* v, const double* w);

/* --------------------------------------------------------- histogram store
   (records GIND and CGLIB, booking, filling, printing, weight monitor)
   Up to 400 one- and two-dimensional histograms in one array of 50000
   words.  Texts:
   the C names read a text up to its first NUL (titles also stop at "$") and
   at most its width (titles 80, options 4, messages 40 characters); the
   Fortran names take the hidden lengths at the end of the argument list. */

/*  COMMON /GIND/ NVRS,IOUT,LENMAX,LENGTH,INDEX(400,3),TITLC(400)
    CHARACTER*80 TITLC
    NVRS format 111, IOUT unit of the store, LENMAX usable and LENGTH used
    words of BSTORE; INDEX(k,1) id (0 free), INDEX(k,2) start offset,
    INDEX(k,3) fill count of slot k: INDEX[c-1][k-1]                        */
typedef struct {
  int32_t NVRS;
  int32_t IOUT;
  int32_t LENMAX;
  int32_t LENGTH;
  int32_t INDEX[3][400];
  char TITLC[400][80];
} quorix_gind;

/*  COMMON /CGLIB/ BSTORE(50000)   DOUBLE PRECISION, histograms back to back */
typedef struct {
  double BSTORE[50000];
} quorix_cglib;

extern quorix_gind GIND QUORIX_COMMON(gind_);
extern quorix_cglib CGLIB QUORIX_COMMON(cglib_);

void g_init(void);
void glimit(const int32_t* lenmx);
void goutpu(const int32_t* iout);
void gflush(void);
int32_t gexist(const int32_t* id); /* LOGICAL: 1 or 0 */
int32_t jadres(const int32_t* id);
int32_t jadre2(const int32_t* id);
void gbook1(const int32_t* id, const char* title, const int32_t* nchx, const double* xl,
            const double* xu);
void gbook2(const int32_t* id, const char* title, const int32_t* nchx, const double* xl,
            const double* xu, const int32_t* nchy, const double* yl, const double* yu);
void gf1(const int32_t* id, const double* x, const double* wt);
void gfill(const int32_t* id, const double* x, const double* y, const double* wt);
double gi(const int32_t* id, const int32_t* ib);
double gie(const int32_t* id, const int32_t* ib);
void gidopt(const int32_t* id, const char* ch);
void goptou(const int32_t* id, int32_t* ioplog, int32_t* iopsla, int32_t* ioperb, int32_t* iopsc1,
            int32_t* iopsc2);
void copch(const char* from, char* to); /* writes 80 characters, no NUL */
void gstop1(const char* text, const int32_t* n);
void gprint(const int32_t* id);
void gistdo(void);
void gmonit(const int32_t* mode, const int32_t* id, double* wt, double* wtmax, double* rn);

/* ------------------------------ histogram operations and the store's file
   Texts: TITLE as for gbook1; ginbo1 writes 80 characters into title, no
   NUL; choice "ERRO" selects errors; chr is one character. */
/*  COMMON /HRUNI/ NHRUNI    unit of the store's text file */
typedef struct {
  int32_t NHRUNI;
} quorix_hruni;

extern quorix_hruni HRUNI QUORIX_COMMON(hruni_);

void ginbo1(const int32_t* id, char* title, int32_t* nchx, double* xl, double* xu);
void ginbo2(const int32_t* id, int32_t* nchx, double* xl, double* xu, int32_t* nchy, double* yl,
            double* yu);
void gunpak(const int32_t* id, double* array, const char* choice);
void gpak(const int32_t* id, const double* array);
void gpake(const int32_t* id, const double* array);
void grang1(const int32_t* id, double* yl, double* yu);
void gmaxim(const int32_t* id, const double* wmax);
void gminim(const int32_t* id, const double* wmin);
void gmimax(const int32_t* id, const double* wmin, const double* wmax);
void gopera(const int32_t* id1, const char* chr, const int32_t* id2, const int32_t* id3,
            const double* f1, const double* f2);
void gbfun1(const int32_t* id, const char* title, const int32_t* nchx, const double* xmin,
            const double* xmax, quorix_function func);
void gbfun2(const int32_t* id, const char* title, const int32_t* nchx, const double* xmin,
            const double* xmax, quorix_function func);
void greset(const int32_t* id);
void gdelet(const int32_t* id);
/* The file name and option texts are ignored; the caller connects the unit. */
void grfile(const int32_t* nhruni, const char* name, const char* option);
void grout(void);
void grin(void);
void grin2(void);
void grend(const char* option);

/* ------------------------------ LaTeX plots and tables of histograms
   Texts: ch, chmark, chr1..chr3 are one character; gplset's option is read
   over 4 characters, gpltit's title up to its "$" (at most 64); chsymb is
   LaTeX picture code (at most 80 characters); chxfmt, chyfmt and fmt[3] are
   layouts of 8 characters, ccol[] titles of 16, capt 64; lines[] are
   consecutive 64-character lines ending with the line "% end-of-caption"
   (gplcapt) or "% end-of-label" (gplabel), at most 50 read.  tipsx and
   tipsy receive up to 20 tick values. */
/*  COMMON /BSLASH/ BSLASH      CHARACTER*1, the backslash
    COMMON /CLINT/ LINT         document mode: 0 LaTeX 2.09, +-1 none, +-2 LaTeX2e
    COMMON /LPLDAT/ NOUH,NOUH1,KDMOD   LaTeX unit, NOUH + 1 (unused), drawing style
    COMMON /LPLTIT/ TITLX(50),NLTIT    CHARACTER*64 caption lines, count in use */
typedef struct {
  char BSLASH;
} quorix_bslash;
typedef struct {
  int32_t LINT;
} quorix_clint;
typedef struct {
  int32_t NOUH;
  int32_t NOUH1;
  int32_t KDMOD;
} quorix_lpldat;
typedef struct {
  char TITLX[50][64];
  int32_t NLTIT;
} quorix_lpltit;

extern quorix_bslash BSLASH QUORIX_COMMON(bslash_);
extern quorix_clint CLINT QUORIX_COMMON(clint_);
extern quorix_lpldat LPLDAT QUORIX_COMMON(lpldat_);
extern quorix_lpltit LPLTIT QUORIX_COMMON(lpltit_);

void gplint(const int32_t* lint);
void gplcap(const int32_t* ifile);
void gplend(void);
void gplot(const int32_t* id, const char* ch, const char* chmark);
void lfram1(const int32_t* id, const int32_t* kax, const int32_t* kay);
void saxix(const int32_t* kax, const double* xl, const double* xu, int32_t* ntipx, double* tipsx);
void saxiy(const int32_t* kay, const double* yl, const double* yu, int32_t* ntipy, double* tipsy);
void plhist(const int32_t* kax, const int32_t* kay, const int32_t* nchx, const double* yl,
            const double* yu, const double* yy, const int32_t* ker, const double* yer);
void plhis2(const int32_t* kax, const int32_t* kay, const int32_t* nchx, const double* yl,
            const double* yu, const double* yy, const int32_t* ker, const double* yer);
void plcirc(const int32_t* kax, const int32_t* kay, const int32_t* nchx, const double* yl,
            const double* yu, const double* yy);
double aprof(const double* x, const int32_t* n, const double* y);
void gplset(const char* ch, const double* xx);
void gpltit(const char* title);
void gplcapt(const char* lines);
void gplabel(const char* lines);
void gplot2(const int32_t* id, const char* ch, const char* chmark, const char* chsymb,
            const char* chxfmt, const char* chyfmt);
void lframe(const int32_t* id, const int32_t* kax, const int32_t* kay, const char* chxfmt,
            const char* chyfmt);
void axisx(const int32_t* kax, const double* xl, const double* xu, const char* chxfmt);
void axisy(const int32_t* kay, const double* yl, const double* yu, const char* chyfmt);
void plkont(const int32_t* kax, const int32_t* kay, const int32_t* nchx, const double* yl,
            const double* yu, const double* yy, const int32_t* ker, const double* yer);
void plmark(const int32_t* kax, const int32_t* kay, const int32_t* nchx, const double* yl,
            const double* yu, const double* yy, const int32_t* ker, const double* yer,
            const char* chsymb, const char* chr, const char* chrp, const char* chre);
void gpltab(const int32_t* nplt, const int32_t* idl, const char* ccol, const char* fmt,
            const int32_t* kmin, const int32_t* kstep, const int32_t* newp);
void gpltab2(const int32_t* nplt, const int32_t* idl, const char* ccol, const char* capt,
             const char* fmt, const char* chr1, const char* chr2, const char* chr3);

#ifdef __cplusplus
}
#endif

#endif
