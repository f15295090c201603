#pragma once
// The branch's setting for taking the ICMS of an item out of its PIS/COFINS base (configexclpiscofins),
// its reader and its controller.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TExcluirICMSBasePISCOFINS {
public:
    std::unique_ptr<TExcluirICMSBasePISCOFINS> Clone() const {
        return std::make_unique<TExcluirICMSBasePISCOFINS>(*this);
    }

    std::int32_t Filial = 0;
    std::uint8_t Enquadramento = 0;
    QDateTime DataVigencia;
    bool ExcluirICMS = false;
    QString Usuario;
    QDateTime DataAlteracao;
    std::int32_t ColaboradorLiberou = 0;
    bool TermoAceito = false;
};

class TExcluirICMSBasePISCOFINSDAO {
public:
    explicit TExcluirICMSBasePISCOFINSDAO(std::uint8_t canal) : canal_(canal) {}
    // The setting in force on the date: the latest validity not after it (an undated row last), so
    // that a newer "off" row wins over an older "on" row. Nothing for a regime 0 or 4 branch.
    std::unique_ptr<TExcluirICMSBasePISCOFINS> Retrieve_ExcluirICMS(std::int32_t filial, const QDate& data);

private:
    std::uint8_t canal_;
    QString sql_;
};

class TExcluirICMSBasePISCOFINSCTRL {
public:
    explicit TExcluirICMSBasePISCOFINSCTRL(std::uint8_t canal);
    ~TExcluirICMSBasePISCOFINSCTRL();
    // The DAO's setting, kept by the controller until it is destroyed.
    TExcluirICMSBasePISCOFINS* Retrieve_ExcluirICMS(std::int32_t filial, const QDate& data);

private:
    std::unique_ptr<TExcluirICMSBasePISCOFINSDAO> dao_;
    std::vector<std::unique_ptr<TExcluirICMSBasePISCOFINS>> guardados_;
};
