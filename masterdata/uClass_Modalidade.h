/*
 * Declares the parcmp record and the class that fills it from one row, from all rows of a branch
 * or as the branch's default code. The record carries nine base-date pairs, twelve TEF and three
 * PBM homologation flags decoded from digit texts by one template. The class keeps the last row
 * read in reg_ and the loaded list in lista_, and remembers whether two optional columns exist so
 * that reads can skip them.
 */
#pragma once
// Payment modalities of a branch (parcmp): one by key, all of a branch into a list, and the
// branch's default modality.

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "framework/Currency.h"
#include "framework/uClass_Base.h"

struct TReg_PARCMP {
    std::int32_t Filial = 0;
    QString ModPgto;
    QString Descricao;
    std::int32_t TipoModalidade = 0;
    Currency PercDesc;
    std::int32_t PrazoPreDatado = 0;
    // One flag and one interest value per base date, indexed in the order of the ordinal prefixes
    // pri to non.
    std::array<bool, 9> DtBasePrazo{};
    std::array<Currency, 9> JrDtBasePrazo{};
    QString Grupo1;
    QString Grupo2;
    QString Conta1;
    QString Conta2;
    QString TipoDocto1;
    QString TipoDocto2;
    bool BloqFidelidade = false;
    // Decoded from cmp_tef_homologado, one character per flag.
    std::array<bool, 12> TEFHomologado{};
    std::array<bool, 3> PBMHomologado{};
    std::int32_t TEFDebCred = 0;
    bool AceitarEntrada = false;
    QString OpcaoBandeiras;
    QString OpcaoWallets;
    QString OpcaoBaseEntrada;
    std::int32_t ConsiderarDescto = 0;
    std::int32_t EmitirCupomAdicional = 0;
    QString OpcaoBaseEntradaModalidade;
    bool ChequeConsultarTEF = false;
    // Stays true when the optional column is missing.
    bool SugerirDataBomVenda = true;
    Currency PercDescMaxComSenha;
    Currency PercDescMaxCoberturaOferta;
    std::int32_t Situacao = 0;
    Currency VlrMinimoParcela;
    std::uint8_t TecnologiaPagamento = 0;
    QString TotalizadorQrECF;
    bool EcomUsarPixBoleto = false;
    QString EcomGrupo;
    QString EcomConta;
    QString EcomTipoDocto;
};

class TClass_Modalidade : public TClass_Base {
public:
    explicit TClass_Modalidade(int canal);

    // A branch below 1 is the logged branch.
    void Consultar(std::int32_t filial, const QString& modalidade, bool somenteAtivas, QString& status);
    void Get_Registro(TReg_PARCMP& reg) const { reg = reg_; }
    // tecnologia 0 for any; inactive modalities are listed too.
    void Carrega_ListaModalidade(std::int32_t filial, bool porDescricao, std::uint8_t tecnologia,
                                 QString& status);
    int Get_QtdeLista() const { return static_cast<int>(lista_.size()); }
    void Get_Record_Lista(int indice, TReg_PARCMP& reg, QString& status) const;
    // Code of the first active modality of type 0; 0 when there is none.
    int Localiza_Modo_Pagamento(std::int32_t filial);
    bool Has_ChequeConsultarTEF() const { return temChequeTEF_; }
    bool Has_SugerirDataBomVenda() const { return temSugerirData_; }

    // Character i sets flag i when it is '1'; "1011" into 12 flags sets flags 0, 2 and 3,
    // characters beyond N are ignored and blank text leaves all false.
    template <std::size_t N>
    static void Decode_Homologado(const QString& texto, std::array<bool, N>& flags, QString& status) {
        status = Status::kErroDefault;
        flags.fill(false);
        if (!texto.trimmed().isEmpty())
            for (std::size_t i = 0; i < N && i < static_cast<std::size_t>(texto.size()); ++i)
                flags[i] = texto[static_cast<int>(i)] == u'1';
        status.clear();
    }
    static void Decode_TEF_Homologado(const QString& t, std::array<bool, 12>& f, QString& s) {
        Decode_Homologado(t, f, s);
    }
    static void Decode_PBM_Homologado(const QString& t, std::array<bool, 3>& f, QString& s) {
        Decode_Homologado(t, f, s);
    }

private:
    void Move_SqlToRecord(QString& status);

    // The last row read; Get_Registro copies it and the list loader reuses it for each row.
    TReg_PARCMP reg_;
    std::vector<TReg_PARCMP> lista_;
    QString tefHomologado_;
    QString pbmHomologado_;
    // Whether the optional columns existed when the object was created.
    bool temChequeTEF_ = false;
    bool temSugerirData_ = false;
};
