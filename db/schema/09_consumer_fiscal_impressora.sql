-- The thermal printers shared by the terminals of a store: one row per printer address while a
-- terminal holds it; the lease ends at imp_timeout_impressao (server time).
create table if not exists mapimpctrl (
  imp_ip_impressora varchar(255) not null,
  imp_timeout_impressao datetime not null,
  primary key (imp_ip_impressora)
) engine=InnoDB default charset=latin1;
