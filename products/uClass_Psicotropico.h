#pragma once
// Register of the controlled drugs: one estpsi row per movement of a controlled product (lot,
// prescription, doctor, note), the quarterly balance in psisld and the cancelled prescriptions of
// psirec. Every write runs inside the caller's transaction.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>

#include "framework/uClass_Base.h"

// Stored as 1, 2, 3 and 0 in that order.
enum class BaseOperPsi : std::uint8_t { Saida, Perda, Transferencia, Geral };

// Sign of a movement; Geral is the default and is refused for a register row.
namespace SinalPsi {
constexpr std::uint8_t Entrada = 0;
constexpr std::uint8_t Saida = 1;
constexpr std::uint8_t Perda = 2;
constexpr std::uint8_t Transferencia = 3;
constexpr std::uint8_t Geral = 4;
}  // namespace SinalPsi

struct TReg_ESTPSI {
    std::int32_t FG = 0;
    QDate DtEmissao;
    std::int32_t Codigo = 0;
    std::int32_t Sequencia = 0;
    std::int32_t SubSeq = 0;
    std::int32_t Key = 0;
    QString Empresa;  // agreement or supplier, bound as an integer
    QString Cliente;  // bound as an integer
    QString Razao;
    QString RazaoCompr;
    QString Endereco;
    QString Fone;
    QString CNPJ;
    QString CNPJCompr;
    QString OrgaoEmi;
    QString NomeMedico;
    QString CRMMedico;
    std::uint8_t Conselho = 0;  // 1 to 6
    std::uint8_t UsoMedicamento = 0;
    std::int32_t Nota = 0;
    std::int32_t Qtde = 0;
    std::uint8_t Sinal = SinalPsi::Geral;
    std::int32_t Vend = 0;
    QString Receita;
    std::int32_t Prescrita = 0;
    BaseOperPsi BaseOper = BaseOperPsi::Geral;
    std::int32_t TipoNota = 0;
    QString SerieNota = QStringLiteral("--");
    QString ExpedidorOrgao;
    QString ExpedidorOrgaoCompr;
    QString ExpedidorUF;
    QString ExpedidorUFCompr;
    QString Lote;
    QString DtVencLote;  // dd/mm/yyyy
    std::int32_t CodExpedidorOrgao = 0;
    std::int32_t CodExpedidorOrgaoCompr = 0;
    QString DtReceita;          // dd/mm/yyyy
    std::uint8_t Situacao = 0;  // 0 active, 1 suppressed
    QString InfoErrata;
    std::uint8_t MotivoPerda = 2;
    std::int32_t Farmaceutico = 0;
    QString NomeVendedor;
    QString ConselhoVendedor;
    std::int32_t RespLiberacao = 0;
    QDate DtLiberacao;
    QString UltimoBalanco;
    QDate DtLcto;
    std::int32_t Cidade = 0;
    std::int32_t Bairro = 0;
    QString Numero;
    QString Inscricao;
    QString Observacao;
    QDateTime DtEnvio;
    std::int32_t StatusEnvio = -1;
    QDate NasctoPaciente;
    std::uint8_t SexoPaciente = 1;
    QString RegMS;
    bool UsoProlongado = false;
    QDate DtRecebimento;
    QDate DtMovimentacao;
    bool Inconsistencia = false;
    QString CID;
    std::int32_t SeqItemNota = 0;
    QString FabricacaoLote;  // dd/mm/yyyy
};

class TClass_Psicotropico : public TClass_Base {
public:
    TClass_Psicotropico(int canal, void* janela = nullptr, bool flag = false);

    void Set_Inclusao(bool inclusao) { inclusao_ = inclusao; }
    static void Init_Reg_ESTPSI(TReg_ESTPSI& registro);
    void Valida_Informacao(const TReg_ESTPSI& registro, QString& status) const;
    void Gravar_Alterar(const TReg_ESTPSI& registro, bool calculaSequencia, QString& status);
    void Atualiza_Saldo(std::int32_t filial, std::int32_t codigo, std::int32_t quantidade, const QDate& data,
                        std::uint8_t sinal, bool subtrair, QString& status);
    void Suprimir(const TReg_ESTPSI& registro, bool porChave, const QString& errata, QString& status);
    void Cancelar_PSIREC(const QString& chaveVenda, QString& status);
    // Reads the current result row of the channel.
    void Move_Sql_To_Record(TReg_ESTPSI& registro, bool comJoins, bool contado) const;
    void Get_Registro(TReg_ESTPSI& registro) const { registro = atual_; }

    static std::uint8_t Get_MotivoPerda_ByNum(int numero);
    static BaseOperPsi GetBaseOper_By_NumTipo(int numero);
    static int GetNumBase_By_BaseOper(BaseOperPsi base);
    static int Get_Trimestre(const QDate& data);
    bool isSPCapital(const QString& filial);

private:
    QString Sem_Acesso(const QString& acao) const;
    // Inserts the movement, or updates the columns that changed from the one last written.
    void Grava(const TReg_ESTPSI& r);
    void Gravar(const TReg_ESTPSI& r, bool calculaSequencia, QString& status);

    bool inclusao_ = false;
    bool temRecebimento_ = false;
    bool comSerie_ = false;
    bool spCapital_ = false;
    TReg_ESTPSI atual_;
};
