#pragma once
// The cash diary: the boxes (caixas) of a terminal and the entries (lançamentos) posted to them.
// An entry is a row of scclct2 with its hour and origin (scclct5), its split over cash maps
// (scclct7), its payment modality (scclct12) and the employee who authorised it (scclct13). A box
// is a number from 1 to 9 of a terminal on a business date (scclct1), the terminal's current box
// being kept in sccusr. Entries are written inside the caller's transaction: nothing here begins,
// commits or rolls back.

#include <QDate>
#include <QString>
#include <QTime>
#include <array>
#include <cstdint>
#include <functional>

#include "framework/Currency.h"
#include "framework/uClass_Base.h"

// One cash-map amount of an entry; an empty name leaves the entry unused.
struct TReg_Mapa_Caixa {
    QString Mapa;
    Currency Valor;
};

inline const QString kMapaDinheiro = QStringLiteral("DINHEIRO");

// One cash entry. The first five fields are the box part, filled by the box operations.
struct TReg_SCCLCT2 {
    std::int32_t lct_caixa = 0;
    QString lct_terminal;
    QDate lct_data;
    QDate lct_dt_abertura;      // not posted
    QString lct_hora_abertura;  // not posted
    QString lct_seq;            // the 16-character key of Gera_Chave_Unica
    std::int32_t lct_td = 0;
    std::int32_t lct_cod_vend = 0;
    std::int32_t lct_grupo = 0;
    std::int32_t lct_conta = 0;
    QDate lct_dt_lcto;
    QString lct_pedido;
    std::int32_t lct_empresa = 0;
    std::int64_t lct_cod_cliente = 0;
    QString lct_complem;
    std::int32_t lct_mod_pgto = 0;
    Currency lct_vlr_lctos;
    // 1 money in, 2 money out, 0 neither.
    std::uint8_t lct_sinal = 0;
    std::int32_t lct_fg_recebeu = 0;
    std::int32_t lct_fg_mov = 0;
    // Must be filled; the user stored is the logged one.
    QString lct_usuario;
    // Written when the entry is posted.
    QString lct_hora_lcto;
    std::int32_t lct_banco = 0;  // carried, not posted
    QString lct_conta_banco;     // carried, not posted
    std::array<TReg_Mapa_Caixa, 10> lct_mapas;
    std::int32_t lct_origem_lcto = 0;
    std::uint8_t lct_modalidade_pgto = 0;
    // Seller code of the employee who authorised the entry; 0 or less for none.
    std::int32_t lct_colaborador_autorizou = 0;
    std::int32_t lct_id_tef = 0;
};

// The header of a box.
struct TReg_SCCLCT1 {
    std::int32_t lct_caixa = 0;
    QString lct_terminal;
    QDate lct_dt_abertura;
    QDate lct_dt_fechamento;  // null while open
    QString lct_hora_i;
    QString lct_hora_f;  // empty while open
    Currency lct_vlr_abertura;
    QDate lct_data;
    bool lct_auditado = false;
    QString lct_usuario;
    bool EmEncerramento = false;
};

class TClass_Diario : public TClass_Base {
public:
    explicit TClass_Diario(int canal);

    // ---- entries ----
    // Posts one entry inside the caller's transaction; status "" or a message. With the sequence
    // check, a sequence already used in the box is replaced by a fresh one (the entry carries it).
    void Gravar_Novo(TReg_SCCLCT2& lancamento, bool checarSequencia, bool ultimoLcto, QString& status);
    void Valida_Informacao(const TReg_SCCLCT2& lancamento, bool flag, QString& status) const;
    void InserirCaixa_Novo(TReg_SCCLCT2& lancamento, bool ultimoLcto, QString& status);
    void Lanca_Info_AdicionalCaixa(const TReg_SCCLCT2& lancamento, QString& status);
    void Lanca_Mapas(const TReg_SCCLCT2& lancamento, bool ultimoLcto, QString& status);
    void InserirCaixa_ModalidadePgto(const TReg_SCCLCT2& lancamento, QString& status);
    void InserirUsr_Alterou(const TReg_SCCLCT2& lancamento, QString& status);
    // The posting options of an account: cash diary, general cash, financial records.
    void Get_StatusConta(int grupo, int conta, bool& caixaDiario, bool& caixaGeral, bool& financeiro,
                         QString& status);
    // The diary keeps no trace.
    bool IsDebug() const { return false; }
    void DEBUG_Gravar(const TReg_SCCLCT2&, std::uint8_t, const QString&, int, const QString&) {}
    // Server time of the last entry posted.
    QTime HoraLancamento() const { return horaLancamento_; }

    // ---- boxes ----
    // The terminal identification of a branch: "GERAL", the computer name or the logged user by
    // the branch's kind, or the fiscal printer's in off-line mode; then the branch in 4 digits.
    void Get_Terminal_Lancamento(int filial, bool impressora, QString& terminal);
    // Finds (off-line: makes) the terminal's open box and fills the box part; status "" when open.
    void Get_Caixa_Aberto(int filial, int filial2, TReg_SCCLCT2& caixa, bool pularEncerramento,
                          bool lerAbertura, bool manterTerminal, QString& status);
    void Abrir_Caixa(int filialAbriu, int numeroCaixa, QDate dataAtual, QDate dataCaixa,
                     const QString& horaAbertura, Currency vlrAbertura, TReg_SCCLCT2& caixa, QString& status);
    void ReaberturaCaixa(const TReg_SCCLCT2& caixa, int numeroCaixa, Currency vlrAbertura, int filial,
                         QString& status);
    // The highest box of the day closed before the first number without a box; 0 when none.
    int Find_UltimoCaixaFechado(const QString& terminal, QDate data);
    void Get_Info_Caixa(const TReg_SCCLCT2& caixa, TReg_SCCLCT1& cabecalho, bool flag, QString& status);
    void Set_Caixa_Transferencia(int filial, TReg_SCCLCT1& cabecalho, QString& status);

    // True when the observation text of a box ("CP@flag@amount@1") marks it as being closed.
    static bool Obs_EmEncerramento(const QString& obs);

    struct LinhaCaixa;

private:
    void novaSequencia(TReg_SCCLCT2& lancamento);
    // InserirCaixa_Novo; with `novaSeRepetida` a sequence that another entry of the box already
    // has is drawn again (false: no free one was drawn).
    void inserirCaixa(TReg_SCCLCT2& lancamento, bool ultimoLcto, bool novaSeRepetida, QString& status);
    bool insereLancamento(TReg_SCCLCT2& lancamento, bool novaSeRepetida);
    QString caixaAberto(int filial, TReg_SCCLCT2& caixa, bool pularEncerramento, bool lerAbertura,
                        bool manterTerminal);
    QString terminalDoCaixa(int filial, TReg_SCCLCT2& caixa, bool manterTerminal);
    QString linhaDoCaixa(int filial, const QString& terminal, TReg_SCCLCT2& caixa, bool offLine,
                         const std::function<QString()>& abrirOffLine, LinhaCaixa& linha);
    QString terminalImpressora(int filial, const QString& terminal);
    QString abrirCaixa(int filialAbriu, int numeroCaixa, QDate dataAtual, QDate dataCaixa,
                       const QString& hora, Currency vlrAbertura, const TReg_SCCLCT2& caixa);

    QTime horaLancamento_;
};
