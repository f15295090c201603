-- The thermal printers shared by the terminals of a store: one row per printer address while a
-- terminal holds it; the lease ends at imp_timeout_impressao (server time).
create table if not exists mapimpctrl (
  imp_ip_impressora varchar(255) not null,
  imp_timeout_impressao datetime not null,
  primary key (imp_ip_impressora)
) engine=InnoDB default charset=latin1;

-- What the printing library reads of a S@T coupon to print its extract (the coupon record's columns;
-- each added only when the table does not have it yet).
alter table satlct
  add column if not exists lct_numero_cfe int not null default 0,
  add column if not exists lct_xml_cfe longtext null,
  add column if not exists lct_assinatura_qrcode text null,
  add column if not exists lct_xml_cfe_cancelamento longtext null,
  add column if not exists lct_chave_cfe_cancelamento varchar(44) not null default '',
  add column if not exists lct_numero_cfe_cancelamento int not null default 0,
  add column if not exists lct_assinatura_qrcode_cancelamento text null,
  add column if not exists lct_situacao tinyint not null default 0,
  add column if not exists lct_id_sat int not null default 0,
  add column if not exists lct_vlr_nota decimal(15,4) not null default 0,
  add column if not exists lct_dt_emissao date null,
  add column if not exists lct_hr_emissao varchar(8) not null default '',
  add column if not exists lct_dest_nome varchar(40) not null default '',
  add column if not exists lct_dest_cpf_cnpj varchar(14) not null default '',
  add column if not exists lct_caixa int not null default 0;
